#include "runtime/BrushTips.h"

#include <algorithm>
#include <cmath>

#include "runtime/Clip.h"
#include "runtime/Symbol.h"

namespace rt {

namespace {

// Shown on the stage: a hidden brush paints nothing.
bool shown(const DisplayObject& node) {
  for (const DisplayObject* n = &node; n; n = n->parent())
    if (!n->visible()) return false;
  return node.onStage();
}

}  // namespace

void BrushTips::add(const std::shared_ptr<Clip>& clip) {
  if (!clip || !clip->symbol()) return;
  if (clip->symbol()->tip) tips_.push_back(clip);
  if (clip->symbol()->paintFinished > 0) zones_.push_back(clip);
}

void BrushTips::afterPointer(bool lifted) {
  std::erase_if(tips_, [](const auto& w) { return w.expired(); });
  std::erase_if(zones_, [](const auto& w) { return w.expired(); });
  if (zones_.empty()) return;
  std::vector<std::shared_ptr<Clip>> tips;
  if (!lifted)
    for (const auto& w : tips_)
      if (auto t = w.lock(); t && shown(*t)) tips.push_back(std::move(t));
  for (const auto& w : zones_) {
    const auto zone = w.lock();
    if (!zone) continue;
    // A hidden zone shows none of its frames, so the trail gains nothing there.
    const auto touching = std::find_if(tips.begin(), tips.end(), [&](const auto& t) { return t->overlaps(*zone); });
    if (touching == tips.end() || !shown(*zone)) {
      zone->liftBrush();
      continue;
    }
    const Rect b = (*touching)->boundsIn(zone.get());
    // The paint reaches as far as a fingertip covers, however fine the
    // tip's art: a player paints with a finger, not with the picture of a
    // brush. A stage unit is this many of the zone's own.
    const Matrix m = zone->globalMatrix();
    const double perStage = 1 / std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    double radius = std::min(b.width(), b.height()) / 2;
    if (std::isfinite(perStage)) radius = std::max(radius, kFingerRadius * perStage);
    zone->brushTo({(b.left + b.right) / 2, (b.top + b.bottom) / 2}, radius);
  }
}

}  // namespace rt
