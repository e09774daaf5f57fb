#include "web/WebStage.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "render/Letterbox.h"
#include "runtime/Runtime.h"
#include "web/CanvasAheadSurvey.h"
#include "web/CanvasPainter.h"
#include "web/Js.h"

namespace web {

void WebStage::keepStillArt(platform::StillArt& art, size_t count, int c, const rt::Runtime& runtime,
                            const platform::StagePlan::Frame& frame) {
  // A canvas the browser will not make leaves every frame drawing in full.
  if (count == 0 || !mo_still_canvas(c, w_, h_)) return;
  const auto others = art.others(plan_.damage(), count);
  const platform::Letterbox& box = frame.box;
  const rt::Rect stagePixels = rt::Rect::ltrb(frame.stage.left, frame.stage.top, frame.stage.right, frame.stage.bottom);
  mo_ctx_save(c);
  {
    CanvasPainter painter(c, cache_);
    painter.skip(&others);
    // Under the same clip as a full repaint of the stage, so the art under
    // what changes has the pixels a full repaint has when it gets there.
    mo_ctx_clip_rect(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height());
    if (c == kStillBelowCanvas) {
      const rt::Color& bg = runtime.library().background();
      mo_ctx_fill_rect(c, stagePixels.left, stagePixels.top, stagePixels.width(), stagePixels.height(), bg.r, bg.g,
                       bg.b);
    }
    painter.useLayers(&layers_, stagePixels);
    painter.save();
    painter.transform(rt::Matrix{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY});
    runtime.renderRegion(painter, platform::StagePlan::stageRegion(box, frame.stage));
    painter.restore();
  }
  mo_ctx_restore(c);
  art.hold(plan_.damage(), count);
}

bool WebStage::paint(const rt::Runtime& runtime, int width, int height) {
  const auto planned = plan_.plan(runtime, width, height);
  if (!planned) return false;
  const platform::StagePlan::Frame& frame = *planned;
  w_ = width;
  h_ = height;
  box_ = frame.box;
  const platform::Letterbox& box = frame.box;
  const rt::Library& lib = runtime.library();

  const int c = kStageCanvas;
  mo_ctx_set_transform(c, 1, 0, 0, 1, 0, 0);
  if (frame.resized) mo_ctx_fill_rect(c, 0, 0, width, height, 0, 0, 0);  // the letterbox bars, if any
  // As in the window: each area on its own, cut on whole device pixels so a
  // partial repaint blends no seam into the old picture, and the stage's own
  // edge cut on whole pixels so the bars stay clean.
  const double sl = frame.stage.left, st = frame.stage.top, sr = frame.stage.right, sb = frame.stage.bottom;
  const rt::Color& bg = lib.background();
  layers_.setCanvas(frame.stage);
  layers_.setBudget(frame.layerBudget);
  platform::StillArt& below = plan_.stillBelow();
  platform::StillArt& above = plan_.stillAbove();
  keepStillArt(below, frame.stillBelowDue, kStillBelowCanvas, runtime, frame);
  keepStillArt(above, frame.stillAboveDue, kStillAboveCanvas, runtime, frame);
  const bool anyBelow = below.count() > 0, anyAbove = above.count() > 0;
  {
    CanvasPainter painter(c, cache_);
    painter.skip(anyBelow ? &below.leaves() : nullptr, anyAbove ? &above.leaves() : nullptr);
    double repainted = 0;
    for (const platform::PixelBox& a : frame.areas)
      repainted += static_cast<double>(a.right - a.left) * static_cast<double>(a.bottom - a.top);
    painter.makePictures(repainted < (sr - sl) * (sb - st) * kLargeRepaint ? nullptr : &wanted_);
    for (const platform::PixelBox& a : frame.areas) {
      const double l = a.left, t = a.top, rr = a.right, b = a.bottom;
      mo_ctx_save(c);
      mo_ctx_clip_rect(c, l, t, rr - l, b - t);
      mo_ctx_clip_rect(c, sl, st, sr - sl, sb - st);
      // The still art under what changes as a full repaint left it, what
      // changes drawn over it, and the still art over that on top.
      if (anyBelow)
        mo_ctx_draw_canvas(c, kStillBelowCanvas);
      else
        mo_ctx_fill_rect(c, l, t, rr - l, b - t, bg.r, bg.g, bg.b);
      painter.useLayers(&layers_, rt::Rect::ltrb(std::max(l, sl), std::max(t, st), std::min(rr, sr), std::min(b, sb)));
      painter.save();
      painter.transform(rt::Matrix{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY});
      runtime.renderRegion(painter, platform::StagePlan::stageRegion(box, a));
      painter.restore();
      if (anyAbove) mo_ctx_draw_canvas(c, kStillAboveCanvas);
      mo_ctx_restore(c);
    }
  }
  cache_.endFrame();
  layers_.endFrame();
  return true;
}

bool WebStage::prepare(const rt::Runtime& runtime, double milliseconds) {
  if (w_ == 0) return false;
  std::vector<rt::Upcoming> next = runtime.upcoming();
  if (next != ahead_) {
    layers_.dropAhead();
    ahead_ = std::move(next);
    aheadDue_ = !ahead_.empty();
  }
  if ((!aheadDue_ && wanted_.empty()) || !(milliseconds > 0)) return aheadDue_ || !wanted_.empty();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
  // The model's reckoning of drawing the art, against the time given: a
  // picture costs about twice its art's drawing (a canvas cleared, the art
  // drawn, its pixels made at once).
  const double budget = milliseconds * 1e6 / kMakingOverDrawing;
  double planned = 0;
  const rt::Matrix toDevice{box_.scale, 0, 0, box_.scale, box_.offsetX, box_.offsetY};
  CanvasPainter painter(kLayerCanvas, cache_);
  CanvasAheadSurvey now(layers_, nullptr, &wanted_);
  now.save();
  now.transform(toDevice);
  runtime.render(now);
  now.restore();
  if (!wanted_.empty()) {
    // What the large repaints left comes first: it is on the screen now.
    // The costliest first, by what drawing each from its outlines cost;
    // those the browser refuses, or the budget cannot hold, and those no
    // longer shown, are let go.
    std::vector<const CanvasAheadSurvey::Wanted*> order;
    for (const auto& w : now.wanted()) order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
      return layers_.costBefore(a->place.key) > layers_.costBefore(b->place.key);
    });
    wanted_.clear();
    for (size_t i = 0; i < order.size(); ++i) {
      const CanvasAheadSurvey::Wanted* w = order[i];
      const double cost = layers_.costBefore(w->place.key);
      if (planned > 0 && (planned + cost > budget || Clock::now() >= deadline)) {
        for (; i < order.size(); ++i) wanted_.insert(order[i]->place.key);
        return true;
      }
      planned += cost;
      const auto layer = painter.makePicture(layers_, *w->art, w->place, w->m, w->alpha);
      if (!layer) continue;
      mo_layer_settle(layer->surface);
      layers_.store(w->place.key, *layer);
    }
  }
  if (!aheadDue_) return false;
  // What the screen shows now keeps its pictures, those just made too.
  auto shown = now.held();
  for (const auto& w : now.wanted()) shown.insert(w.place.key);
  CanvasAheadSurvey walk(layers_, &cache_);
  walk.save();
  walk.transform(toDevice);
  // The nearest change first: its pictures take the room before the rest.
  for (const rt::Upcoming& u : ahead_)
    if (const rt::DisplayObject* sketch = runtime.sketch(u)) rt::Runtime::renderSketch(u, *sketch, walk);
  walk.restore();
  const auto& wanted = walk.wanted();
  // Pictures of art the screen no longer shows (screens and stages left
  // behind) make way for them, as far as the share allows.
  const size_t limit = layers_.budget() / platform::StagePlan::kLayerBudgetStages * kAheadStages;
  size_t wantedBytes = 0;
  for (const auto& w : wanted) wantedBytes += static_cast<size_t>(w.place.pixels()) * 4;
  layers_.freeFor(std::min(wantedBytes, limit - std::min(limit, layers_.aheadBytes())),
                  [&](const CanvasLayers::Key& key) { return shown.count(key) > 0; });
  size_t room = std::min(layers_.budget() - std::min(layers_.budget(), layers_.bytes()),
                         limit - std::min(limit, layers_.aheadBytes()));
  // Done once all that fits was tried; those the browser refused, or the
  // budget could not hold, are not tried again for this expectation.
  aheadDue_ = false;
  for (const auto& w : wanted) {
    const auto bytes = static_cast<size_t>(w.place.pixels()) * 4;
    if (bytes > room) continue;
    if (planned > 0 && (planned + w.place.cost > budget || Clock::now() >= deadline)) {
      aheadDue_ = true;
      break;
    }
    planned += w.place.cost;
    const auto layer = painter.makePicture(layers_, *w.art, w.place, w.m, w.alpha);
    if (!layer) continue;
    mo_layer_settle(layer->surface);
    if (layers_.storeAhead(w.place.key, *layer, limit)) room -= bytes;
  }
  return aheadDue_;
}

}  // namespace web
