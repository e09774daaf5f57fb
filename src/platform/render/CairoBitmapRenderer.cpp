/*
 * Paints a node or the whole stage into an in-memory cairo surface and copies the result out as an
 * rt::Bitmap. Both entry points hand paint() a callback that does the drawing; paint() lays the
 * backdrop, runs the callback through a CairoPainter and gives the surface to bitmapOf(). The path
 * cache is the one state kept from call to call.
 */
#include "render/CairoBitmapRenderer.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "render/CairoPainter.h"
#include "runtime/Runtime.h"

namespace platform {

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// cairo's own limit on image surfaces.
constexpr int kMaxSide = 32767;

}  // namespace

rt::Bitmap CairoBitmapRenderer::render(const rt::DisplayObject& node, int width, int height, double scale) {
  return paint(width, height, scale, nullptr, [&node](rt::Painter& p) { rt::Runtime::renderNode(node, p); });
}

rt::Bitmap CairoBitmapRenderer::renderStage(const rt::Runtime& runtime) {
  const rt::Library& lib = runtime.library();
  return paint(lib.width(), lib.height(), 1, &lib.background(), [&runtime](rt::Painter& p) { runtime.render(p); });
}

rt::Bitmap CairoBitmapRenderer::paint(int width, int height, double scale, const rt::Color* stage,
                                      const std::function<void(rt::Painter&)>& draw) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return rt::Bitmap{};
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // cairo returns an error surface rather than null when it cannot allocate, so the status has to
  // be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return rt::Bitmap{};
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  // The stage colour lies on white, as the window shows it: a translucent
  // stage colour must not leave a translucent picture.
  if (stage) {
    cairo_set_source_rgba(cr.get(), stage->r, stage->g, stage->b, stage->a);
    cairo_paint(cr.get());
  }
  // A zero or NaN scale would put the context in an error state. Any scale that is not positive
  // and finite gives the backdrop alone, at the size asked for.
  if (std::isfinite(scale) && scale > 0) {
    cairo_scale(cr.get(), scale, scale);
    CairoPainter painter(cr.get(), &cache_);
    draw(painter);
  }
  cache_.endFrame();
  return bitmapOf(surface.get());
}

rt::Bitmap CairoBitmapRenderer::bitmapOf(cairo_surface_t* surface) {
  // Drawing still pending in cairo must reach the pixels before they are read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  rt::Bitmap out(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // The stride is in bytes and may exceed width * 4, so each row is found from it.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    std::uint8_t* dst = out.pixel(0, y);
    for (int x = 0; x < width; ++x) {
      // Premultiplied native-endian ARGB; everything here lies over opaque
      // white, so alpha is 255 and the colour needs no un-premultiplying.
      const std::uint32_t p = row[x];
      // Shifting the whole word works on either byte order: 0xFF336699 gives 0x33, 0x66, 0x99,
      // 0xFF.
      dst[0] = static_cast<std::uint8_t>(p >> 16);
      dst[1] = static_cast<std::uint8_t>(p >> 8);
      dst[2] = static_cast<std::uint8_t>(p);
      dst[3] = static_cast<std::uint8_t>(p >> 24);
      dst += 4;
    }
  }
  return out;
}

}  // namespace platform
