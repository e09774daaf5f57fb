#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/BrushTrail.h"
#include "runtime/DisplayObject.h"
#include "runtime/Geometry.h"

namespace platform {

// Finds the parts of the stage whose pixels may have changed since the last
// frame, by comparing what each drawn leaf of the display tree looks like
// now with how it looked then: its art, stage transform, opacity, reveal,
// and the leaf drawn just below it. Repainting only there keeps a mostly
// still screen cheap, which matters most on high-density displays.
class StageDamage {
 public:
  // Stage rectangles to repaint (possibly overlapping); the whole stage
  // after invalidate() and on the first call.
  std::vector<rt::Rect> update(const rt::DisplayObject& root, const rt::Rect& stage);
  void invalidate() { full_ = true; }
  // The drawn leaves of the last update in paint order, and the position
  // in it of the lowest leaf that changed then (its size when none did).
  // Every leaf below that one looks as it did, and in the same order.
  const std::vector<const rt::DisplayObject*>& order() const { return order_; }
  size_t lowestChange() const { return lowestChange_; }
  // The position just above the highest leaf that changed then (0 when
  // none did; the size when the top leaf is new or the old one is gone):
  // every leaf from there up looks as it did, and in the same order.
  size_t highestChange() const { return highestChange_; }
  // The position of the lowest leaf that changed otherwise than by how far
  // its reveals show and what a trail lays on it (the size when none did):
  // the leaves below it are the same leaves, in the same order, and differ
  // only within changesBelow(). Never inside a trail's run of paint.
  size_t lowestMove() const { return lowestMove_; }
  // What of the last update's rectangles came from the leaves below
  // position `count` (and from leaves gone since), merged.
  std::vector<rt::Rect> changesBelow(size_t count) const;

 private:
  // A reveal that cuts a leaf: its own or an ancestor's, as the painter
  // clips by it, and the next one out.
  struct Cut {
    const rt::DisplayObject* node = nullptr;
    rt::Reveal reveal;
    rt::Rect content;   // the node's content, which the reveal cuts
    rt::Matrix matrix;  // stage from the node's coordinates
    int outer = -1;
  };
  struct Leaf {
    const rt::DisplayObject* node = nullptr;
    int cut = -1;  // the innermost Cut, in the update's list; -1: none
    size_t at = 0;  // its position in order()
    const void* art = nullptr;
    rt::Matrix matrix;
    double alpha = 1;
    std::uint64_t reveal = 0;  // the reveals of the leaf and its ancestors
    const rt::DisplayObject* below = nullptr;
    bool volatileArt = false;  // content the tree cannot see into (a button's looks)
    rt::Rect bounds;
    rt::Rect shows;  // what the frame shows of it, without the trail
    // The trail of the paint zone this leaf is paint of, and its pieces
    // then: a new piece changes the leaf's pixels under that piece, and in
    // the rows by which it grew the trail's box.
    const rt::BrushTrail* trail = nullptr;
    std::uint64_t trailVersion = 0;
    rt::Rect trailBox;  // the trail's bounds then
    rt::Matrix zone;  // stage from the zone's coordinates
  };
  struct Brushed {
    const rt::BrushTrail* trail;
    rt::Matrix zone;
    rt::Rect reach;  // stage box of what the trail may show of the element
    // The element, and whether its finished frame shows any of it: the
    // trail may show an element its frame does not show yet.
    const rt::DisplayObject* element;
    bool finishedShows;
  };
  void walk(const rt::DisplayObject& node, const rt::Matrix& parent, double alpha, std::uint64_t reveal,
            const Brushed* brushed = nullptr, int cut = -1);
  static bool same(const Leaf& a, const Leaf& b);
  // Merges overlapping rectangles, and many into one.
  static void merge(std::vector<rt::Rect>& rects);
  // Where a leaf's pixels may differ when only how far its reveals show
  // changed: the stage boxes between each changed cut's two edges. False
  // when more changed or a cut is not one straight edge (a radial one, a
  // reveal that came or went): then all it shows may differ.
  bool revealMoved(const Leaf& now, const Leaf& then, std::vector<rt::Rect>& out) const;
  // a (now) and b (then) of a leaf under a trail differ only by their
  // reveal and the pieces the trail gained.
  static bool onlyRevealOrTrail(const Leaf& a, const Leaf& b);
  // a and b of a leaf no trail shows through differ only by their reveal.
  static bool onlyReveal(const Leaf& a, const Leaf& b);

  std::unordered_map<const rt::DisplayObject*, Leaf> last_, now_;
  std::vector<Cut> lastCuts_, nowCuts_;
  std::vector<const rt::DisplayObject*> order_;
  size_t lowestChange_ = 0, highestChange_ = 0, lowestMove_ = 0;
  // Each rectangle of the last update, with the position of the leaf it
  // came from (0 for a leaf gone since).
  std::vector<std::pair<rt::Rect, size_t>> changes_;
  const rt::DisplayObject* top_ = nullptr;
  const rt::DisplayObject* below_ = nullptr;
  bool full_ = true;
};

}  // namespace platform
