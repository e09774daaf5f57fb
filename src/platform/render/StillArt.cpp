#include "render/StillArt.h"

#include <algorithm>

namespace platform {

size_t StillArt::due(const StageDamage& damage, bool resized) {
  const size_t lowest = damage.lowestChange();
  ++frame_;
  if (resized || count_ > lowest) {
    count_ = 0;
    leaves_.clear();
  }
  if (count_ > 0) return 0;
  if (lowest == 0) {
    steady_ = 0;
    candidate_ = SIZE_MAX;
    return 0;
  }
  candidate_ = std::min(candidate_, lowest);
  if (++steady_ < kSettleFrames || frame_ < nextBuild_) return 0;
  steady_ = 0;
  nextBuild_ = frame_ + kRebuildGap;
  const size_t count = candidate_;
  candidate_ = SIZE_MAX;
  return count;
}

void StillArt::hold(const StageDamage& damage, size_t count) {
  const auto& order = damage.order();
  count = std::min(count, order.size());
  leaves_.clear();
  leaves_.insert(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count));
  count_ = count;
}

std::unordered_set<const rt::DisplayObject*> StillArt::above(const StageDamage& damage, size_t count) {
  const auto& order = damage.order();
  count = std::min(count, order.size());
  return {order.begin() + static_cast<std::ptrdiff_t>(count), order.end()};
}

}  // namespace platform
