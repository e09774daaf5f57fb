/*
 * A 164-frame paint zone, running on past its acting frame 150.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol23 : public ZoneClip {
 public:
  static constexpr int kFrames = 164;
  explicit Symbol23(const rt::ClipInit& init);
};
