/*
 * Measures vector art once when it is built, tests points against it and hands it to a painter.
 */
#include "runtime/Graphic.h"

#include <atomic>

#include "runtime/Painter.h"

namespace rt {

namespace {

std::uint64_t nextGraphicId() {
  static std::atomic<std::uint64_t> counter{0};
  // Ids start at 1; relaxed order is enough, as only uniqueness matters.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Graphic::Graphic(std::vector<GraphicItem> items) : items_(std::move(items)), id_(nextGraphicId()) {
  for (const auto& it : items_) {
    Rect b = it.path.bounds();
    // A stroke straddles its outline, so width 4 adds 2 on each side.
    if (it.stroke) b = b.inflated(it.strokeStyle.width / 2);
    bounds_.include(b);
  }
}

bool Graphic::hit(Point local) const {
  if (!bounds_.contains(local)) return false;
  for (const auto& it : items_) {
    if (it.fill && it.path.fillContains(local, it.rule)) return true;
    if (it.stroke && it.path.strokeContains(local, it.strokeStyle.width / 2)) return true;
  }
  return false;
}

void Graphic::paint(Painter& painter) const { painter.drawGraphic(*this); }

}  // namespace rt
