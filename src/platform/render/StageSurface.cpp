#include "render/StageSurface.h"

#include <algorithm>
#include <cmath>

#include "render/CairoPainter.h"
#include "render/Letterbox.h"
#include "runtime/Runtime.h"

namespace platform {

StageSurface::~StageSurface() {
  if (surface_) cairo_surface_destroy(surface_);
  if (scratch_) cairo_surface_destroy(scratch_);
  if (still_surface_) cairo_surface_destroy(still_surface_);
}

const unsigned char* StageSurface::pixels() const {
  return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

int StageSurface::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

void StageSurface::useLayers(bool on) {
  useLayers_ = on;
  if (!on) layers_.clear();
}

void StageSurface::keepStillArt(const rt::Runtime& runtime, const Letterbox& box, const rt::Rect& stagePixels,
                                bool resized) {
  if (resized && still_surface_) {
    cairo_surface_destroy(still_surface_);
    still_surface_ = nullptr;
  }
  const size_t count = still_.due(damage_, resized);
  if (count == 0) return;

  const int width = w_, height = h_;
  if (!still_surface_) {
    still_surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(still_surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(still_surface_);
      still_surface_ = nullptr;
      return;
    }
  }
  const auto above = still_.others(damage_, count);
  const rt::Library& lib = runtime.library();
  cairo_t* c = cairo_create(still_surface_);
  {
    CairoPainter painter(c, &cache_);
    if (useLayers_) painter.useLayers(&layers_);
    painter.skip(&above);
    // Under the same clip as a full repaint of the stage, so these pixels
    // are the ones a full repaint has when it reaches the first moving leaf.
    cairo_rectangle(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height());
    cairo_clip(c);
    cairo_translate(c, box.offsetX, box.offsetY);
    cairo_scale(c, box.scale, box.scale);
    const rt::Color& bg = lib.background();
    cairo_set_source_rgb(c, bg.r, bg.g, bg.b);
    cairo_paint(c);
    const rt::Rect stage = rt::Rect::ltrb(0, 0, lib.width(), lib.height());
    runtime.renderRegion(painter, stage.inflated(2 + 1.5 / box.scale));
  }
  cairo_destroy(c);
  still_.hold(damage_, count);
}

bool StageSurface::paint(const rt::Runtime& runtime, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  bool resized = false;
  if (!surface_ || width != w_ || height != h_) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
      w_ = h_ = 0;
      return false;
    }
    w_ = width;
    h_ = height;
    resized = true;
    damage_.invalidate();
  }
  const rt::Library& lib = runtime.library();
  const rt::Rect stage = rt::Rect::ltrb(0, 0, lib.width(), lib.height());
  const auto rects = damage_.update(*runtime.root(), stage);
  changed_.clear();
  if (rects.empty() && !resized) return false;

  cairo_t* cr = cairo_create(surface_);
  if (resized) {
    cairo_set_source_rgb(cr, 0, 0, 0);  // the letterbox bars
    cairo_paint(cr);
    changed_.push_back({0, 0, width, height});
  }
  const Letterbox box = Letterbox::fit(width, height, lib.width(), lib.height());
  // Each area is painted on its own, so two small changes far apart do not
  // repaint everything between them, and on whole device pixels. The stage's
  // own edge is cut on whole pixels too, so the bars stay black whatever the
  // art does near it.
  //
  // cairo's anti-aliasing of a fill that a clip cuts at the side differs by a
  // few levels, along the whole row, from the same fill uncut: cutting adds
  // edges that change how the row is sampled. A cut at the top or bottom
  // changes nothing. So an area is painted into the scratch picture under a
  // clip as wide as the stage and only its own rows, with the art that
  // reaches into the area, and just the area is copied over: the pixels are
  // those a full repaint gives, and no seam shows where areas meet.
  const double sl = std::round(box.offsetX), st = std::round(box.offsetY);
  const double sr = std::round(box.offsetX + lib.width() * box.scale),
               sb = std::round(box.offsetY + lib.height() * box.scale);
  const rt::Color& bg = lib.background();
  if (!scratch_ || resized) {
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(scratch_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(scratch_);
      scratch_ = nullptr;
      cairo_destroy(cr);
      damage_.invalidate();
      return false;
    }
  }
  const LayerCache::Canvas canvas{static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr),
                                  static_cast<int>(sb)};
  layers_.setCanvas(canvas);
  layers_.setBudget(kLayerBudgetStages * 4 * static_cast<size_t>(canvas.right - canvas.left) *
                    static_cast<size_t>(canvas.bottom - canvas.top));
  keepStillArt(runtime, box, rt::Rect::ltrb(sl, st, sr, sb), resized);
  cairo_t* sc = cairo_create(scratch_);
  {
    CairoPainter painter(sc, &cache_);
    if (useLayers_) painter.useLayers(&layers_);
    if (still_.count() > 0) painter.skip(&still_.leaves());
    for (const rt::Rect& r : rects) {
      const double l = std::floor(r.left * box.scale + box.offsetX), t = std::floor(r.top * box.scale + box.offsetY);
      const double rr = std::ceil(r.right * box.scale + box.offsetX), b = std::ceil(r.bottom * box.scale + box.offsetY);
      const rt::Rect region = rt::Rect::ltrb((l - box.offsetX) / box.scale, (t - box.offsetY) / box.scale,
                                             (rr - box.offsetX) / box.scale, (b - box.offsetY) / box.scale);
      cairo_save(sc);
      cairo_rectangle(sc, sl, t, sr - sl, b - t);
      cairo_clip(sc);
      cairo_rectangle(sc, sl, st, sr - sl, sb - st);
      cairo_clip(sc);
      if (still_.count() > 0) {
        // The still art as a full repaint left it, and the rest drawn over it.
        cairo_set_operator(sc, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(sc, still_surface_, 0, 0);
        cairo_paint(sc);
        cairo_set_operator(sc, CAIRO_OPERATOR_OVER);
        cairo_translate(sc, box.offsetX, box.offsetY);
        cairo_scale(sc, box.scale, box.scale);
      } else {
        cairo_translate(sc, box.offsetX, box.offsetY);
        cairo_scale(sc, box.scale, box.scale);
        cairo_set_source_rgb(sc, bg.r, bg.g, bg.b);
        cairo_paint(sc);
      }
      // The tree culls by bounds measured on flattened outlines, which can fall
      // a hair inside the true curve; art that close to the cut still draws.
      runtime.renderRegion(painter, region.inflated(2 + 1.5 / box.scale));
      cairo_restore(sc);
      cairo_save(cr);
      cairo_rectangle(cr, l, t, rr - l, b - t);
      cairo_clip(cr);
      cairo_rectangle(cr, sl, st, sr - sl, sb - st);
      cairo_clip(cr);
      if (!resized) {
        const int x0 = static_cast<int>(std::max(l, sl)), y0 = static_cast<int>(std::max(t, st));
        const int x1 = static_cast<int>(std::min(rr, sr)), y1 = static_cast<int>(std::min(b, sb));
        if (x0 < x1 && y0 < y1) changed_.push_back({x0, y0, x1 - x0, y1 - y0});
      }
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, scratch_, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  cairo_destroy(sc);
  cache_.endFrame();
  layers_.endFrame();
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  return true;
}

}  // namespace platform
