#include "headless/HeadlessObserver.h"

#include "runtime/Clip.h"

namespace platform {

void HeadlessObserver::pointerVisibilityChanged(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  output_.line("pointer", hidden ? "hidden" : "shown");
}

void HeadlessObserver::childAdded(const rt::Clip& parent, const rt::DisplayObject& child) {
  if (parent.name() != "container") return;
  const rt::Clip* grandparent = parent.parent();
  if (grandparent == nullptr) return;
  // While the root is still being built the runtime does not hold it yet;
  // then the root is the object with no parent.
  const rt::DisplayObject* root = root_();
  const bool underRoot = root != nullptr ? grandparent == root : grandparent->parent() == nullptr;
  if (!underRoot) return;
  output_.line("screen", child.symbolName().empty() ? "-" : child.symbolName());
}

}  // namespace platform
