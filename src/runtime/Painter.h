#pragma once

#include <cstdint>

#include "runtime/Geometry.h"
#include "runtime/Paint.h"
#include "runtime/Path.h"

namespace rt {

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
};

}  // namespace rt
