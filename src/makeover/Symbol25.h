/*
 * A 150-frame paint zone that hides itself once fully advanced.
 */
#pragma once

#include "makeover/ZoneClip.h"

class Symbol25 : public ZoneClip {
 public:
  static constexpr int kFrames = 150;
  explicit Symbol25(const rt::ClipInit& init);
};
