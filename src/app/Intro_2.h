#pragma once

#include "runtime/Clip.h"

// The studio intro. Its frame 340 tells the root to move on.
class Intro_2 : public rt::Clip {
 public:
  explicit Intro_2(const rt::ClipInit& init);
};
