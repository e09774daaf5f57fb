/*
 * Takes pointer moves, presses and releases in stage coordinates and turns them into events on the
 * display tree. A move first shifts the dragged node; then the hover chain is compared with the
 * last one for Leave and Enter, the target is found afresh, and the event bubbles from it to the
 * root. The press target is kept weakly until the release, where it decides on a Click.
 */
#include "runtime/PointerRouter.h"

#include <algorithm>

#include "runtime/Button.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"

namespace rt {

// Falls back to the root where nothing is hit, so an empty spot still has a target; null means the
// root is absent, hidden or collapsed.
DisplayObject* PointerRouter::hitAt(Point p) const {
  const ClipPtr& root = runtime_.root();
  if (!root || !root->visible() || !root->localMatrix().invertible()) return nullptr;
  const Point local = root->localMatrix().inverted().apply(p);
  if (DisplayObject* t = root->hitTarget(local)) return t;
  return root.get();
}

void PointerRouter::dispatch(EventType type, DisplayObject* target, Point p) {
  if (!target) return;
  // The path is fixed when the event starts, and held, so handlers that
  // detach nodes (a screen change) cannot free what is still to be visited.
  std::vector<DisplayObjectPtr> chain;
  for (DisplayObject* n = target; n; n = n->parent()) chain.push_back(n->shared_from_this());
  for (const auto& n : chain) n->dispatchEvent(type, target, p);
}

void PointerRouter::updateHover(Point p) {
  DisplayObject* target = hitAt(p);
  std::vector<DisplayObjectPtr> now;
  for (DisplayObject* n = target; n; n = n->parent()) now.push_back(n->shared_from_this());
  std::vector<DisplayObjectPtr> before;
  for (const auto& w : hoverChain_)
    if (auto s = w.lock()) before.push_back(s);
  auto contains = [](const std::vector<DisplayObjectPtr>& v, const DisplayObject* n) {
    return std::any_of(v.begin(), v.end(), [n](const DisplayObjectPtr& x) { return x.get() == n; });
  };
  // Replaced before events go out, so a handler that asks for the cursor sees the new chain.
  hoverChain_.clear();
  for (const auto& n : now) hoverChain_.push_back(n);
  for (const auto& n : before) {
    if (contains(now, n.get())) continue;
    if (auto* b = dynamic_cast<Button*>(n.get())) b->setState(Button::State::Up);
    n->dispatchEvent(EventType::Leave, n.get(), p);
  }
  // Enter goes from the outermost node inwards, the reverse of Leave. A button re-entered while it
  // is still the press target shows Down again.
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (contains(before, it->get())) continue;
    if (auto* b = dynamic_cast<Button*>(it->get()))
      b->setState(pressTarget_.lock() == *it ? Button::State::Down : Button::State::Over);
    (*it)->dispatchEvent(EventType::Enter, it->get(), p);
  }
}

void PointerRouter::handle(const PointerInput& input) {
  pointer_ = input.position;
  if (!runtime_.root()) return;
  if (input.kind == PointerInput::Kind::Move && drag_.node) {
    const Clip* parent = drag_.node->parent();
    const Point local = parent ? parent->globalToLocal(pointer_) : pointer_;
    drag_.node->setPosition({local.x + drag_.offset.x, local.y + drag_.offset.y});
  }
  updateHover(pointer_);
  // Hit again, since Leave and Enter handlers may have changed the tree.
  DisplayObject* target = hitAt(pointer_);
  switch (input.kind) {
    case PointerInput::Kind::Move:
      dispatch(EventType::Move, target, pointer_);
      break;
    case PointerInput::Kind::Press:
      pressTarget_ = target ? target->weak_from_this() : std::weak_ptr<DisplayObject>{};
      answer_.beforePress(target);
      if (auto* b = dynamic_cast<Button*>(target)) b->setState(Button::State::Down);
      dispatch(EventType::Press, target, pointer_);
      answer_.afterPress(pointer_);
      break;
    case PointerInput::Kind::Release: {
      auto pressed = pressTarget_.lock();
      pressTarget_.reset();
      if (auto* b = dynamic_cast<Button*>(target)) b->setState(Button::State::Over);
      // Holds the target through the Release handlers, which may detach it; the Click below still
      // uses the raw pointer.
      auto keep = target ? target->shared_from_this() : nullptr;
      answer_.beforeRelease(drag_.node.get());
      dispatch(EventType::Release, target, pointer_);
      if (pressed && pressed.get() == target) dispatch(EventType::Click, target, pointer_);
      answer_.afterRelease(pointer_);
      break;
    }
  }
}

Cursor PointerRouter::cursor() const {
  if (hidden_) return Cursor::Hidden;
  for (const auto& w : hoverChain_)
    if (auto n = w.lock(); n && n->showsHand() && n->onStage()) return Cursor::Hand;
  return Cursor::Arrow;
}

void PointerRouter::hidePointer() {
  if (hidden_) return;
  hidden_ = true;
  if (const auto& observer = runtime_.services().observer) observer->pointerVisibilityChanged(true);
}

void PointerRouter::showPointer() {
  if (!hidden_) return;
  hidden_ = false;
  if (const auto& observer = runtime_.services().observer) observer->pointerVisibilityChanged(false);
}

void PointerRouter::startDrag(const DisplayObjectPtr& node) {
  // Runs even for a null node, which thus just ends the drag in progress.
  stopDrag();
  if (!node) return;
  const Clip* parent = node->parent();
  const Point local = parent ? parent->globalToLocal(pointer_) : pointer_;
  drag_.node = node;
  // Keeps the grabbed spot under the pointer: a node at x 100 taken at 90 has offset 10, and a
  // pointer at 95 puts it at 105.
  drag_.offset = Point{node->x() - local.x, node->y() - local.y};
}

}  // namespace rt
