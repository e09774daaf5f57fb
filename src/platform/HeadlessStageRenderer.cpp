/*
 * Paints the stage into an off-screen cairo surface at the library's own size and copies the
 * pixels out as RGBA bytes. The layers go down in order: white, the stage colour, then the
 * runtime's art through CairoPainter. The surface is flushed before its memory is read directly.
 */
#include "platform/HeadlessStageRenderer.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/CairoPainter.h"
#include "runtime/Runtime.h"

namespace platform {

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

rt::Bitmap HeadlessStageRenderer::render(const rt::Runtime& runtime) {
  const int width = runtime.library().width();
  const int height = runtime.library().height();
  // Cairo image surfaces take at most 32767 pixels a side, so unusable sizes are turned away
  // before one is created.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return rt::Bitmap{};
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return rt::Bitmap{};
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  // The stage colour lies on white, as the window shows it: a translucent
  // stage colour must not leave a translucent picture.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  const rt::Color& bg = runtime.library().background();
  cairo_set_source_rgba(cr.get(), bg.r, bg.g, bg.b, bg.a);
  cairo_paint(cr.get());
  {
    CairoPainter painter(cr.get());
    runtime.render(painter);
  }
  cairo_surface_flush(surface.get());

  rt::Bitmap out(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by cairo's stride, since cairo and not the width decides how far apart they
    // lie.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    std::uint8_t* dst = out.pixel(0, y);
    for (int x = 0; x < width; ++x) {
      // Premultiplied native-endian ARGB, opaque throughout, so the colour
      // needs no un-premultiplying.
      const std::uint32_t p = row[x];
      // Shifting the whole word gives the same result on either byte order: 0xFF336699 becomes
      // 0x33, 0x66, 0x99, then 255.
      dst[0] = static_cast<std::uint8_t>(p >> 16);
      dst[1] = static_cast<std::uint8_t>(p >> 8);
      dst[2] = static_cast<std::uint8_t>(p);
      dst[3] = 255;
      dst += 4;
    }
  }
  return out;
}

}  // namespace platform
