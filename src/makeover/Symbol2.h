/*
 * A 101-frame paint zone that can show the marker `mcsp2`.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol2 : public ZoneClip {
 public:
  static constexpr int kFrames = 101;
  explicit Symbol2(const rt::ClipInit& init);
};
