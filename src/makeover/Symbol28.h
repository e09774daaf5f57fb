/*
 * A 150-frame paint zone that disappears on its last frame.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol28 : public ZoneClip {
 public:
  static constexpr int kFrames = 150;
  explicit Symbol28(const rt::ClipInit& init);
};
