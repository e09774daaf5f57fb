#pragma once

#include "runtime/BitmapRenderer.h"
#include "web/CanvasPathCache.h"

namespace web {

// Renders a node into the page's offscreen canvas and reads the pixels back;
// over opaque white, as the cairo renderer does.
class CanvasBitmapRenderer : public rt::BitmapRenderer {
 public:
  rt::Bitmap render(const rt::DisplayObject& node, int width, int height, double scale) override;

 private:
  CanvasPathCache cache_;
};

}  // namespace web
