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
  mo_ctx_save(kOffscreenCanvas);
  mo_ctx_transform(kOffscreenCanvas, scale, 0, 0, scale, 0, 0);
  {
    CanvasPainter painter(kOffscreenCanvas, cache_);
    rt::Runtime::renderNode(node, painter);
  }
  mo_ctx_restore(kOffscreenCanvas);
  cache_.endFrame();
  rt::Bitmap bitmap(width, height);
  mo_read_pixels(kOffscreenCanvas, bitmap.rgba.data(), width, height);
  return bitmap;
}

}  // namespace web
