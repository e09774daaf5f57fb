#pragma once

#include "runtime/DisplayObject.h"
#include "runtime/Graphic.h"

namespace rt {

// Static vector art: drawn and hit-tested, but never itself an event target.
class Shape : public DisplayObject {
 public:
  Shape(Runtime* runtime, GraphicPtr graphic) : DisplayObject(runtime), graphic_(std::move(graphic)) {}
  const Graphic& graphic() const { return *graphic_; }
  Rect contentBounds() const override { return graphic_->bounds(); }
  bool hitArt(Point local) const override;
  void paint(Painter& painter) const override;

 private:
  GraphicPtr graphic_;
};

}  // namespace rt
