/*
 * A 101-frame paint zone that can show the marker `mcsp3`.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol18 : public ZoneClip {
 public:
  static constexpr int kFrames = 101;
  explicit Symbol18(const rt::ClipInit& init);
};
