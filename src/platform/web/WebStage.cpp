#include "web/WebStage.h"

#include <cmath>

#include "render/Letterbox.h"
#include "runtime/Runtime.h"
#include "web/CanvasPainter.h"
#include "web/Js.h"

namespace web {

void WebStage::keepStillArt(platform::StillArt& art, int c, const rt::Runtime& runtime,
                            const platform::Letterbox& box, const rt::Rect& stagePixels, bool resized) {
  const size_t count = art.due(damage_, resized);
  // A canvas the browser will not make leaves every frame drawing in full.
  if (count == 0 || !mo_still_canvas(c, w_, h_)) return;
  const auto others = art.others(damage_, count);
  const rt::Library& lib = runtime.library();
  mo_ctx_save(c);
  {
    CanvasPainter painter(c, cache_);
    painter.skip(&others);
    // Under the same clip as a full repaint of the stage, so the art under
    // what changes has the pixels a full repaint has when it gets there.
    mo_ctx_clip_rect(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height());
    if (c == kStillBelowCanvas) {
      const rt::Color& bg = lib.background();
      mo_ctx_fill_rect(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height(), bg.r, bg.g,
                       bg.b);
    }
    painter.useLayers(&layers_, stagePixels);
    painter.save();
    painter.transform(rt::Matrix{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY});
    const rt::Rect stage = rt::Rect::ltrb(0, 0, lib.width(), lib.height());
    runtime.renderRegion(painter, stage.inflated(2 + 1.5 / box.scale));
    painter.restore();
  }
  mo_ctx_restore(c);
  art.hold(damage_, count);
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
  const platform::Letterbox box = platform::Letterbox::fit(width, height, lib.width(), lib.height());
  // The wide margins beside the stage are painted as the stage is.
  const rt::Rect shown = box.shown(lib.width(), lib.height());
  const auto rects = damage_.update(*runtime.root(), shown);
  if (rects.empty() && !resized) return false;

  const int c = kStageCanvas;
  mo_ctx_set_transform(c, 1, 0, 0, 1, 0, 0);
  if (resized) mo_ctx_fill_rect(c, 0, 0, width, height, 0, 0, 0);  // the letterbox bars, if any
  // As in the window: each area on its own, cut on whole device pixels so a
  // partial repaint blends no seam into the old picture, and the stage's own
  // edge cut on whole pixels so the bars stay clean.
  const double sl = std::round(box.offsetX + shown.left * box.scale), st = std::round(box.offsetY);
  const double sr = std::round(box.offsetX + shown.right * box.scale),
               sb = std::round(box.offsetY + lib.height() * box.scale);
  const rt::Rect stagePixels = rt::Rect::ltrb(sl, st, sr, sb);
  const rt::Color& bg = lib.background();
  const CanvasLayers::Canvas canvas{static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr),
                                    static_cast<int>(sb)};
  layers_.setCanvas(canvas);
  layers_.setBudget(kLayerBudgetStages * 4 * static_cast<size_t>(canvas.right - canvas.left) *
                    static_cast<size_t>(canvas.bottom - canvas.top));
  keepStillArt(below_, kStillBelowCanvas, runtime, box, stagePixels, resized);
  keepStillArt(above_, kStillAboveCanvas, runtime, box, stagePixels, resized);
  const bool below = below_.count() > 0, above = above_.count() > 0;
  {
    CanvasPainter painter(c, cache_);
    painter.skip(below ? &below_.leaves() : nullptr, above ? &above_.leaves() : nullptr);
    for (const rt::Rect& r : rects) {
      const double l = std::floor(r.left * box.scale + box.offsetX), t = std::floor(r.top * box.scale + box.offsetY);
      const double rr = std::ceil(r.right * box.scale + box.offsetX), b = std::ceil(r.bottom * box.scale + box.offsetY);
      const rt::Rect region = rt::Rect::ltrb((l - box.offsetX) / box.scale, (t - box.offsetY) / box.scale,
                                             (rr - box.offsetX) / box.scale, (b - box.offsetY) / box.scale);
      mo_ctx_save(c);
      mo_ctx_clip_rect(c, l, t, rr - l, b - t);
      mo_ctx_clip_rect(c, sl, st, sr - sl, sb - st);
      // The still art under what changes as a full repaint left it, what
      // changes drawn over it, and the still art over that on top.
      if (below)
        mo_ctx_draw_canvas(c, kStillBelowCanvas);
      else
        mo_ctx_fill_rect(c, l, t, rr - l, b - t, bg.r, bg.g, bg.b);
      painter.useLayers(&layers_, rt::Rect::ltrb(std::max(l, sl), std::max(t, st), std::min(rr, sr), std::min(b, sb)));
      painter.save();
      painter.transform(rt::Matrix{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY});
      // The tree culls by bounds measured on flattened outlines, which can fall
      // a hair inside the true curve; art that close to the cut still draws.
      runtime.renderRegion(painter, region.inflated(2 + 1.5 / box.scale));
      painter.restore();
      if (above) mo_ctx_draw_canvas(c, kStillAboveCanvas);
      mo_ctx_restore(c);
    }
  }
  cache_.endFrame();
  layers_.endFrame();
  return true;
}

}  // namespace web
