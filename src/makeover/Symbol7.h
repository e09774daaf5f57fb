/*
 * A 100-frame paint zone that hides itself and shows `mcsp3`.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol7 : public ZoneClip {
 public:
  static constexpr int kFrames = 100;
  explicit Symbol7(const rt::ClipInit& init);
};
