#include "web/CanvasBitmapRenderer.h"

#include "runtime/Runtime.h"
#include "web/CanvasPainter.h"
#include "web/Js.h"

namespace web {

rt::Bitmap CanvasBitmapRenderer::render(const rt::DisplayObject& node, int width, int height, double scale) {
  // A browser refuses canvases past its own size limits; the picture is then
  // empty, which the encoder reports, rather than a crash.
  if (width <= 0 || height <= 0 || !mo_offscreen(width, height)) return rt::Bitmap{};
  mo_ctx_set_transform(kOffscreenCanvas, 1, 0, 0, 1, 0, 0);
  mo_ctx_fill_rect(kOffscreenCanvas, 0, 0, width, height, 1, 1, 1);
  {
    CanvasPainter painter(kOffscreenCanvas, cache_);
    painter.save();
    painter.transform(rt::Matrix{scale, 0, 0, scale, 0, 0});
    rt::Runtime::renderNode(node, painter);
    painter.restore();
  }
  cache_.endFrame();
  rt::Bitmap bitmap(width, height);
  mo_read_pixels(kOffscreenCanvas, bitmap.rgba.data(), width, height);
  return bitmap;
}

}  // namespace web
