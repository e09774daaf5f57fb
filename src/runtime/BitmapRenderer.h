#pragma once

#include "runtime/Bitmap.h"

namespace rt {

class DisplayObject;

// Renders a node in its own coordinates (its origin at the top-left pixel),
// blended over opaque white, at the given pixel scale.
class BitmapRenderer {
 public:
  virtual ~BitmapRenderer() = default;
  virtual Bitmap render(const DisplayObject& node, int width, int height, double scale) = 0;
};

}  // namespace rt
