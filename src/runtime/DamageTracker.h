#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/DisplayObject.h"

namespace rt {

// Finds what changed on screen between two frames, so a front end redraws
// only that part: it compares what each visible node shows (transform,
// frame, look, opacity, reveal) with the last frame and returns the union
// of the old and new stage bounds of every node that changed, appeared or
// went away. Nodes are told apart by identity; nothing in the tree has to
// report its own changes.
class DamageTracker {
 public:
  // The stage rectangle to redraw since the last call (empty: nothing).
  Rect collect(const DisplayObject& root);
  // Forgets the last frame, so the next collect() returns everything.
  void reset() { last_.clear(); }

 private:
  struct Seen {
    std::weak_ptr<const DisplayObject> node;
    Matrix matrix;
    double alpha;
    Reveal reveal;
    int frame;
    int look;
    size_t children;
    Rect bounds;
    unsigned generation;
  };
  void visit(const DisplayObject& node, const Matrix& parent, double alpha, Rect& damage);
  std::unordered_map<const DisplayObject*, Seen> last_;
  unsigned generation_ = 0;
};

}  // namespace rt
