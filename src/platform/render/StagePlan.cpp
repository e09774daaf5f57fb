/*
 * Turns changes in the display tree into the pixel areas one output frame must repaint, and says
 * whether the still pictures below and above the moving leaves are due. Each plan() call advances
 * the damage tracker, and the still-picture decisions then read what that update left. The two
 * static helpers convert between stage units and output pixels.
 */
#include "render/StagePlan.h"

#include <cmath>

#include "runtime/Runtime.h"

namespace platform {

// The margin is 2 stage units plus 1.5 pixels: at scale 2 that is 2.75 units, or 5.5 pixels.
rt::Rect StagePlan::stageRegion(const Letterbox& box, const PixelBox& p) {
  return rt::Rect::ltrb((p.left - box.offsetX) / box.scale, (p.top - box.offsetY) / box.scale,
                        (p.right - box.offsetX) / box.scale, (p.bottom - box.offsetY) / box.scale)
      .inflated(2 + 1.5 / box.scale);
}

PixelBox StagePlan::stagePixels(const Letterbox& box, double stageWidth, double stageHeight) {
  const rt::Rect shown = box.shown(stageWidth, stageHeight);
  return {static_cast<int>(std::round(box.offsetX + shown.left * box.scale)), static_cast<int>(std::round(box.offsetY)),
          static_cast<int>(std::round(box.offsetX + shown.right * box.scale)),
          static_cast<int>(std::round(box.offsetY + stageHeight * box.scale))};
}

// Once update() has run, its changes are not reported again, so a returned frame has to be
// painted.
std::optional<StagePlan::Frame> StagePlan::plan(const rt::Runtime& runtime, int width, int height,
                                                const std::vector<PixelBox>& restyled) {
  if (width <= 0 || height <= 0) return std::nullopt;
  Frame f;
  f.resized = width != w_ || height != h_;
  if (f.resized) {
    w_ = width;
    h_ = height;
    // Must precede update(), which then reports the whole stage.
    damage_.invalidate();
  }
  const rt::Library& lib = runtime.library();
  f.box = Letterbox::fit(width, height, lib.width(), lib.height());
  // What changed where the output shows it, the wide margins included.
  const auto rects = damage_.update(*runtime.root(), f.box.shown(lib.width(), lib.height()));
  f.stage = stagePixels(f.box, lib.width(), lib.height());
  f.layerBudget = layerBudget(f.stage);
  // Rounds outward to keep partly covered pixels: an edge pair at 4.5 and 7.5 becomes 4 and 8.
  auto onPixels = [&f](const rt::Rect& r) {
    return PixelBox{static_cast<int>(std::floor(r.left * f.box.scale + f.box.offsetX)),
                    static_cast<int>(std::floor(r.top * f.box.scale + f.box.offsetY)),
                    static_cast<int>(std::ceil(r.right * f.box.scale + f.box.offsetX)),
                    static_cast<int>(std::ceil(r.bottom * f.box.scale + f.box.offsetY))};
  };
  for (const rt::Rect& r : rects) f.areas.push_back(onPixels(r));
  for (const PixelBox& r : restyled)
    if (!r.empty()) f.areas.push_back(r);
  // A resize yields a frame even with no areas.
  if (f.areas.empty() && !f.resized) return std::nullopt;
  f.stillBelowDue = below_.due(damage_, f.resized);
  if (below_.follows() && below_.count() > 0)
    for (const rt::Rect& r : damage_.changesBelow(below_.count())) f.stillBelowAreas.push_back(onPixels(r));
  if (stillAbove_) f.stillAboveDue = above_.due(damage_, f.resized);
  return f;
}

}  // namespace platform
