/*
 * A 282-frame paint zone, running on past its acting frame 100.
 */
#pragma once

#include "makeover/ZoneClip.h"

class sprite309 : public ZoneClip {
 public:
  static constexpr int kFrames = 282;
  explicit sprite309(const rt::ClipInit& init);
};
