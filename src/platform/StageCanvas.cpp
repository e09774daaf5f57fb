/*
 * Keeps a lasting picture of the letterboxed stage and repaints its damaged part. `update`
 * rebuilds the surface when the output size changes, collects the damage, widens it to whole
 * device pixels and passes it to `paint`, which draws the stage colour and the art inside that
 * region. `repaintAll` uses the same `paint` without a region and needs the surface an earlier
 * `update` made.
 */
#include "platform/StageCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/CairoPainter.h"
#include "runtime/Runtime.h"

namespace platform {

StageCanvas::StageCanvas() = default;

StageCanvas::~StageCanvas() {
  if (surface_) cairo_surface_destroy(surface_);
}

StageCanvas::PixelRect StageCanvas::update(const rt::Runtime& runtime, int w, int h) {
  const rt::Library& lib = runtime.library();
  if (!surface_ || w != w_ || h != h_) {
    if (surface_) cairo_surface_destroy(surface_);
    // A size of zero still gets a 1 x 1 surface, while `w_` and `h_` keep the size asked for, so
    // repeating the request does not rebuild it.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, w), std::max(1, h));
    w_ = w;
    h_ = h;
    box_ = Letterbox::fit(w, h, lib.width(), lib.height());
    // The new surface holds nothing of the old picture, so the tracker must forget what it has
    // already reported.
    damage_.reset();
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0, 0, 0);  // the letterbox bars
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  if (!runtime.root()) return {};
  rt::Rect damage = damage_.collect(*runtime.root());
  if (damage.empty()) return {};
  // Antialiasing reaches a little past the art's bounds; round outwards to whole device pixels.
  damage = damage.inflated(2).intersected(rt::Rect{0, 0, static_cast<double>(lib.width()), static_cast<double>(lib.height())});
  if (damage.empty()) return {};
  // With offset 10 and scale 1.5, a left edge of 3 lands on 14.5 and is floored to 14; the region
  // then starts at stage x 4 / 1.5, about 2.67.
  const double x0 = std::floor(box_.offsetX + damage.left * box_.scale);
  const double y0 = std::floor(box_.offsetY + damage.top * box_.scale);
  const double x1 = std::ceil(box_.offsetX + damage.right * box_.scale);
  const double y1 = std::ceil(box_.offsetY + damage.bottom * box_.scale);
  const rt::Rect region{(x0 - box_.offsetX) / box_.scale, (y0 - box_.offsetY) / box_.scale,
                        (x1 - box_.offsetX) / box_.scale, (y1 - box_.offsetY) / box_.scale};
  paint(runtime, &region);
  return PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

void StageCanvas::repaintAll(const rt::Runtime& runtime) { paint(runtime, nullptr); }

void StageCanvas::paint(const rt::Runtime& runtime, const rt::Rect* stageRegion) {
  const rt::Library& lib = runtime.library();
  cairo_t* cr = cairo_create(surface_);
  cairo_translate(cr, box_.offsetX, box_.offsetY);
  cairo_scale(cr, box_.scale, box_.scale);
  if (stageRegion) {
    cairo_rectangle(cr, stageRegion->left, stageRegion->top, stageRegion->width(), stageRegion->height());
  } else {
    cairo_rectangle(cr, 0, 0, lib.width(), lib.height());
  }
  // `cairo_paint` fills the whole clip, so without this the stage colour would wipe undamaged art
  // and the letterbox bars.
  cairo_clip(cr);
  const rt::Color& bg = lib.background();
  cairo_set_source_rgb(cr, bg.r, bg.g, bg.b);
  cairo_paint(cr);
  {
    CairoPainter painter(cr, &cache_);
    if (stageRegion) {
      runtime.renderRegion(painter, *stageRegion);
    } else {
      runtime.render(painter);
    }
  }
  cache_.endFrame();
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
}

}  // namespace platform
