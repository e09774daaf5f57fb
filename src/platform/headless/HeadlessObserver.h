#pragma once

#include <functional>

#include "headless/HarnessOutput.h"
#include "runtime/RuntimeObserver.h"

namespace platform {

// Reports the pointer's visibility when it changes, and each screen that
// arrives in the root's `container`.
class HeadlessObserver : public rt::RuntimeObserver {
 public:
  HeadlessObserver(HarnessOutput& output, std::function<const rt::DisplayObject*()> root)
      : output_(output), root_(std::move(root)) {}
  void pointerVisibilityChanged(bool hidden) override;
  void childAdded(const rt::Clip& parent, const rt::DisplayObject& child) override;

 private:
  HarnessOutput& output_;
  std::function<const rt::DisplayObject*()> root_;
  bool hidden_ = false;
};

}  // namespace platform
