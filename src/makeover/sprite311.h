/*
 * A 282-frame paint zone that acts on frame 100 alone.
 */
#pragma once

#include "makeover/ZoneClip.h"

class sprite311 : public ZoneClip {
 public:
  static constexpr int kFrames = 282;
  explicit sprite311(const rt::ClipInit& init);
};
