#pragma once

namespace rt {

class Clip;
class DisplayObject;

// Lets a front end watch what the runtime does without polling.
class RuntimeObserver {
 public:
  virtual ~RuntimeObserver() = default;
  virtual void pointerVisibilityChanged(bool hidden) {}
  virtual void childAdded(const Clip& parent, const DisplayObject& child) {}
};

}  // namespace rt
