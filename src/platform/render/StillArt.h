#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "render/StageDamage.h"

namespace platform {

// Decides which leaves at one end of the stage's paint order a front end
// keeps as one picture: those below what keeps changing, so that a frame
// moving a sticker over a busy stage draws the sticker, not everything
// under it, or those above it, drawn over it as one picture. The front end
// owns the picture; this says when to (re)make it and of how many leaves,
// and which leaves it holds.
class StillArt {
 public:
  enum class End { Bottom, Top };
  // A picture at the bottom that follows its leaves holds those that only
  // change in place (a wipe, a trail's paint) too: the front end repaints
  // in it, each frame, what the damage says changed below its top
  // (StageDamage::changesBelow()).
  explicit StillArt(End end = End::Bottom, bool follows = false) : end_(end), follows_(follows) {}
  bool follows() const { return follows_; }

  // Once a painted frame, after damage.update(): how many leaves at this end
  // of damage.order() a new picture should hold, painted now as a full
  // repaint of just them; 0 when the held picture still stands or none is
  // due. A resize or a change among the held leaves drops what is held; a
  // picture that holds fewer leaves than have long kept still is remade
  // bigger.
  size_t due(const StageDamage& damage, bool resized);
  // The picture of the `count` leaves at this end of damage.order() was made.
  void hold(const StageDamage& damage, size_t count);

  size_t count() const { return count_; }
  // The leaves the held picture shows, for the painter to skip.
  const std::unordered_set<const rt::DisplayObject*>& leaves() const { return leaves_; }
  // The leaves of damage.order() a picture of `count` leaves at this end
  // leaves out.
  std::unordered_set<const rt::DisplayObject*> others(const StageDamage& damage, size_t count) const;

 private:
  // Changes must keep above some leaf for a few frames (a sticker being
  // dragged, a zone filling in) before it pays, and the picture is not redone
  // every frame while the lowest change keeps moving down.
  static constexpr int kSettleFrames = 3;
  static constexpr std::uint64_t kRebuildGap = 10;
  // A held picture grows to hold more once the leaves above it have all
  // kept still this many frames in a row.
  static constexpr int kGrowFrames = 15;

  // One more frame in which `lowest` leaves kept still, toward a picture of
  // the fewest seen since counting began: that many once `frames` such
  // frames came in a row and the gap since the last picture has passed,
  // else 0.
  size_t settled(size_t lowest, size_t& fewest, int& steady, int frames);

  End end_;
  bool follows_;
  std::unordered_set<const rt::DisplayObject*> leaves_;
  size_t count_ = 0, candidate_ = SIZE_MAX;
  int steady_ = 0;
  size_t growTo_ = SIZE_MAX;
  int growSteady_ = 0;
  std::uint64_t frame_ = 0, nextBuild_ = 0;
};

}  // namespace platform
