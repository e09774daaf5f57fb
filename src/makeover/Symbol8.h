/*
 * A 100-frame paint zone that hides itself and shows `mcsp2`.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol8 : public ZoneClip {
 public:
  static constexpr int kFrames = 100;
  explicit Symbol8(const rt::ClipInit& init);
};
