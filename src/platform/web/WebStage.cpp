#include "web/WebStage.h"

#include <cmath>

#include "render/Letterbox.h"
#include "runtime/Runtime.h"
#include "web/CanvasPainter.h"
#include "web/Js.h"

namespace web {

void WebStage::keepStillArt(const rt::Runtime& runtime, const platform::Letterbox& box, const rt::Rect& stagePixels,
                            bool resized) {
  const size_t count = still_.due(damage_, resized);
  // A canvas the browser will not make leaves every frame drawing in full.
  if (count == 0 || !mo_still_canvas(w_, h_)) return;
  const auto above = platform::StillArt::above(damage_, count);
  const rt::Library& lib = runtime.library();
  const int c = kStillCanvas;
  mo_ctx_save(c);
  {
    CanvasPainter painter(c, cache_);
    painter.skip(&above);
    // Under the same clip as a full repaint of the stage, so these pixels
    // are the ones a full repaint has when it reaches the first moving leaf.
    mo_ctx_clip_rect(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height());
    const rt::Color& bg = lib.background();
    mo_ctx_fill_rect(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height(), bg.r, bg.g, bg.b);
    mo_ctx_transform(c, box.scale, 0, 0, box.scale, box.offsetX, box.offsetY);
    const rt::Rect stage = rt::Rect::ltrb(0, 0, lib.width(), lib.height());
    runtime.renderRegion(painter, stage.inflated(2 + 1.5 / box.scale));
  }
  mo_ctx_restore(c);
  still_.hold(damage_, count);
}

bool WebStage::paint(const rt::Runtime& runtime, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const bool resized = width != w_ || height != h_;
  if (resized) {
    w_ = width;
    h_ = height;
    damage_.invalidate();
  }
  const rt::Library& lib = runtime.library();
  const rt::Rect stage = rt::Rect::ltrb(0, 0, lib.width(), lib.height());
  const auto rects = damage_.update(*runtime.root(), stage);
  if (rects.empty() && !resized) return false;

  const int c = kStageCanvas;
  mo_ctx_set_transform(c, 1, 0, 0, 1, 0, 0);
  if (resized) mo_ctx_fill_rect(c, 0, 0, width, height, 0, 0, 0);  // the letterbox bars, if any
  const platform::Letterbox box = platform::Letterbox::fit(width, height, lib.width(), lib.height());
  // As in the window: each area on its own, cut on whole device pixels so a
  // partial repaint blends no seam into the old picture, and the stage's own
  // edge cut on whole pixels so the bars stay clean.
  const double sl = std::round(box.offsetX), st = std::round(box.offsetY);
  const double sr = std::round(box.offsetX + lib.width() * box.scale),
               sb = std::round(box.offsetY + lib.height() * box.scale);
  const rt::Color& bg = lib.background();
  keepStillArt(runtime, box, rt::Rect::ltrb(sl, st, sr, sb), resized);
  const bool still = still_.count() > 0;
  {
    CanvasPainter painter(c, cache_);
    if (still) painter.skip(&still_.leaves());
    for (const rt::Rect& r : rects) {
      const double l = std::floor(r.left * box.scale + box.offsetX), t = std::floor(r.top * box.scale + box.offsetY);
      const double rr = std::ceil(r.right * box.scale + box.offsetX), b = std::ceil(r.bottom * box.scale + box.offsetY);
      const rt::Rect region = rt::Rect::ltrb((l - box.offsetX) / box.scale, (t - box.offsetY) / box.scale,
                                             (rr - box.offsetX) / box.scale, (b - box.offsetY) / box.scale);
      mo_ctx_save(c);
      mo_ctx_clip_rect(c, l, t, rr - l, b - t);
      mo_ctx_clip_rect(c, sl, st, sr - sl, sb - st);
      // The still art as a full repaint left it, and the rest drawn over it.
      if (still)
        mo_ctx_draw_canvas(c, kStillCanvas);
      else
        mo_ctx_fill_rect(c, l, t, rr - l, b - t, bg.r, bg.g, bg.b);
      mo_ctx_transform(c, box.scale, 0, 0, box.scale, box.offsetX, box.offsetY);
      // The tree culls by bounds measured on flattened outlines, which can fall
      // a hair inside the true curve; art that close to the cut still draws.
      runtime.renderRegion(painter, region.inflated(2 + 1.5 / box.scale));
      mo_ctx_restore(c);
    }
  }
  cache_.endFrame();
  return true;
}

}  // namespace web
