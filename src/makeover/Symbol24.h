/*
 * A 150-frame paint zone that can show the marker `mcsp1`.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol24 : public ZoneClip {
 public:
  static constexpr int kFrames = 150;
  explicit Symbol24(const rt::ClipInit& init);
};
