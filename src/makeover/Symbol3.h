/*
 * A 101-frame paint zone that can show the marker `mcsp1`.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol3 : public ZoneClip {
 public:
  static constexpr int kFrames = 101;
  explicit Symbol3(const rt::ClipInit& init);
};
