#include "runtime/BrushTrail.h"

#include <atomic>
#include <cmath>

namespace rt {

namespace {
// A move shorter than this adds nothing a player could see.
constexpr double kStep = 0.5;
}  // namespace

std::uint64_t BrushTrail::nextId() {
  // Shared by every runtime in the process: ids only have to be unique.
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void BrushTrail::brushTo(Point at, double radius) {
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !(radius > 0) || !std::isfinite(radius)) return;
  if (open_ && std::hypot(at.x - last_.x, at.y - last_.y) < kStep && !pieces_.empty() &&
      pieces_.back().radius == radius)
    return;
  pieces_.push_back({open_ ? last_ : at, at, radius});
  bounds_.include(boundsOf(pieces_.back()));
  last_ = at;
  open_ = true;
}

Rect BrushTrail::boundsOf(const Piece& p) {
  Rect r;
  r.include(p.from);
  r.include(p.to);
  return r.inflated(p.radius * kReach);
}

Rect BrushTrail::boundsSince(std::uint64_t version) const {
  Rect r;
  for (size_t i = static_cast<size_t>(version); i < pieces_.size(); ++i) r.include(boundsOf(pieces_[i]));
  return r;
}

}  // namespace rt
