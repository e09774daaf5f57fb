#pragma once

#include <cstddef>  // runtime/Bitmap.h uses size_t without it

#include "runtime/Bitmap.h"

namespace rt {
class Runtime;
}

namespace platform {

// The stage as the player sees it: the stage colour, then the root's art,
// painted by the same painter as the window.
class HeadlessStageRenderer {
 public:
  // An empty bitmap when no surface of the stage's size can be made.
  static rt::Bitmap render(const rt::Runtime& runtime);
};

}  // namespace platform
