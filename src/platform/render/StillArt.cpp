#include "render/StillArt.h"

#include <algorithm>

namespace platform {

size_t StillArt::due(const StageDamage& damage, bool resized) {
  // How many leaves at this end look as they did.
  const size_t lowest = end_ == End::Top ? damage.order().size() - damage.highestChange()
                        : follows_         ? damage.lowestMove()
                                           : damage.lowestChange();
  ++frame_;
  if (resized || count_ > lowest) {
    const bool held = count_ > 0;
    count_ = 0;
    leaves_.clear();
    growSteady_ = 0;
    growTo_ = SIZE_MAX;
    if (held) {
      // The change that broke the picture is most often a one-off (a
      // sticker picked up): the frames under the old picture were the wait,
      // so the next frame makes the new one, of what keeps still then, unless
      // the old one was made only just before. Drawing the broken part from
      // outlines meanwhile costs more frames than remaking it does.
      steady_ = kSettleFrames - 1;
      candidate_ = SIZE_MAX;
      return 0;
    }
  }
  if (count_ > 0) {
    // More has kept still than the picture holds (it was made while more
    // moved): a bigger one pays once that lasts, and only then, so art that
    // moves now and then just above the picture does not have it redone.
    if (lowest == count_) {
      growSteady_ = 0;
      growTo_ = SIZE_MAX;
      return 0;
    }
    return settled(lowest, growTo_, growSteady_, kGrowFrames);
  }
  if (lowest == 0) {
    steady_ = 0;
    candidate_ = SIZE_MAX;
    return 0;
  }
  return settled(lowest, candidate_, steady_, kSettleFrames);
}

size_t StillArt::settled(size_t lowest, size_t& fewest, int& steady, int frames) {
  fewest = std::min(fewest, lowest);
  if (++steady < frames || frame_ < nextBuild_) return 0;
  steady = 0;
  nextBuild_ = frame_ + kRebuildGap;
  const size_t count = fewest;
  fewest = SIZE_MAX;
  return count;
}

void StillArt::hold(const StageDamage& damage, size_t count) {
  const auto& order = damage.order();
  count = std::min(count, order.size());
  leaves_.clear();
  const auto from = end_ == End::Bottom ? order.begin() : order.end() - static_cast<std::ptrdiff_t>(count);
  leaves_.insert(from, from + static_cast<std::ptrdiff_t>(count));
  count_ = count;
}

std::unordered_set<const rt::DisplayObject*> StillArt::others(const StageDamage& damage, size_t count) const {
  const auto& order = damage.order();
  const auto n = static_cast<std::ptrdiff_t>(std::min(count, order.size()));
  if (end_ == End::Bottom) return {order.begin() + n, order.end()};
  return {order.begin(), order.end() - n};
}

}  // namespace platform
