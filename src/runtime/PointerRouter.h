#pragma once

#include <memory>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/PointerInput.h"
#include "runtime/PressAnswer.h"

namespace rt {

class Runtime;

// The one pointer: what lies under it (hover, with enter and leave and the
// buttons' looks), press, release and click, the dragged node, and the
// cursor it shows.
class PointerRouter {
 public:
  explicit PointerRouter(Runtime& runtime) : runtime_(runtime), answer_(runtime) {}
  PointerRouter(const PointerRouter&) = delete;
  PointerRouter& operator=(const PointerRouter&) = delete;

  void handle(const PointerInput& input);
  Point pointer() const { return pointer_; }
  Cursor cursor() const;
  void hidePointer();
  void showPointer();
  bool pointerHidden() const { return hidden_; }

  // Dragging: one node at a time follows the pointer, keeping the offset it
  // had from the node's origin when the drag began. Starting a drag ends the
  // one in progress.
  void startDrag(const DisplayObjectPtr& node);
  void stopDrag() { drag_ = {}; }
  DisplayObject* dragging() const { return drag_.node.get(); }

 private:
  void updateHover(Point p);
  void dispatch(EventType type, DisplayObject* target, Point p);
  DisplayObject* hitAt(Point p) const;

  Runtime& runtime_;
  PressAnswer answer_;
  Point pointer_;
  bool hidden_ = false;
  std::vector<std::weak_ptr<DisplayObject>> hoverChain_;  // innermost first
  std::weak_ptr<DisplayObject> pressTarget_;
  struct Drag {
    DisplayObjectPtr node;
    Point offset;  // node origin minus pointer, in the node's parent's coordinates
  } drag_;
};

}  // namespace rt
