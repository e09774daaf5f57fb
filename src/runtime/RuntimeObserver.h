#pragma once

#include "runtime/Geometry.h"

namespace rt {

class Clip;
class DisplayObject;

// What the player's hand did that the runtime answered (see PressAnswer).
enum class AnswerKind { Press, Drop };

// Lets a front end watch what the runtime does without polling.
class RuntimeObserver {
 public:
  virtual ~RuntimeObserver() = default;
  virtual void pointerVisibilityChanged(bool hidden) {}
  virtual void childAdded(const Clip& parent, const DisplayObject& child) {}
  // A press on a control, or a dragged thing let go, at `stage`: the front
  // end shows a look there, above the stage and outside the display tree.
  virtual void answered(Point stage, AnswerKind kind) {}
  // A clip the library says blends arrived or was sent to another frame: the
  // front end blends what it showed last into what it shows next. Called
  // while the change happens, before anything of it is painted.
  virtual void sceneChanged() {}
};

}  // namespace rt
