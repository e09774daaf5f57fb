#pragma once

#include <cstdint>

#include "runtime/Geometry.h"
#include "runtime/Paint.h"
#include "runtime/Path.h"

namespace rt {

class BrushTrail;
class DisplayObject;
class Graphic;

// What the display tree needs from a drawing backend. The tree owns all
// geometry; a painter only turns outlines into pixels.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void save() = 0;
  virtual void restore() = 0;
  // Concatenates m onto the current transform (m applies first).
  virtual void transform(const Matrix& m) = 0;
  // Intersects the clip with the outline, in current coordinates.
  virtual void clip(const Path& path) = 0;
  virtual void fill(const Path& path, const Paint& paint, FillRule rule) = 0;
  virtual void stroke(const Path& path, const Paint& paint, const StrokeStyle& style) = 0;
  // Opacity multiplied into everything drawn until the matching restore.
  virtual void multiplyAlpha(double alpha) = 0;
  // A whole graphic at once; backends may cache per graphic.
  virtual void drawGraphic(const Graphic& g);
  // Whether a leaf of the tree (any node but a clip) is drawn: a backend
  // that already holds the picture of some leaves skips them.
  virtual bool draws(const DisplayObject& leaf) const { return true; }
  // Paints a run of art with a brush's trail over it, in four steps, the
  // trail's pieces in the current coordinates: beginTrail(), the art as it
  // shows, which the painter keeps outside the trail's box; trailNow(), the
  // same art again, inside the box; trailFinished(), the art as the trail
  // uncovers it; endTrail(), which lays the last two down, the uncovered
  // art where the trail went, fading into the art as it shows at the
  // trail's edge as BrushTrail's passes say. False, with no further steps,
  // where the painter draws the trail not at all: the art is then painted
  // once, as it shows.
  virtual bool beginTrail(const BrushTrail& trail) { return false; }
  virtual void trailNow() {}
  virtual void trailFinished() {}
  virtual void endTrail() {}
};

}  // namespace rt
