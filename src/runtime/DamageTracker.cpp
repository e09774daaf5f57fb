#include "runtime/DamageTracker.h"

#include "runtime/Button.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"

namespace rt {

Rect DamageTracker::collect(const DisplayObject& root) {
  ++generation_;
  Rect damage;
  if (root.visible()) visit(root, Matrix{}, 1.0, damage);
  for (auto it = last_.begin(); it != last_.end();) {
    if (it->second.generation != generation_) {
      damage.include(it->second.bounds);  // gone, or hidden
      it = last_.erase(it);
    } else {
      ++it;
    }
  }
  return damage;
}

void DamageTracker::visit(const DisplayObject& node, const Matrix& parent, double alpha, Rect& damage) {
  const Matrix m = parent * node.localMatrix();
  const double a = alpha * node.alpha();
  const auto* clip = dynamic_cast<const Clip*>(&node);
  const auto* button = dynamic_cast<const Button*>(&node);
  const int frame = clip ? clip->currentFrame() : 0;
  const int look = button ? static_cast<int>(button->state()) : 0;
  const size_t children = clip ? clip->numChildren() : 0;
  // Only leaves carry art: a clip's own entry tells its reveal and alpha,
  // the art itself is tracked on its leaves.
  const bool leaf = !clip;
  const Rect bounds = leaf || node.reveal().mode != RevealMode::None ? m.apply(node.ownBounds()) : Rect{};

  auto [it, inserted] = last_.try_emplace(&node);
  Seen& s = it->second;
  const bool same = !inserted && !s.node.expired() && s.node.lock().get() == &node && s.matrix == m && s.alpha == a &&
                    s.reveal.mode == node.reveal().mode && s.reveal.amount == node.reveal().amount &&
                    s.frame == frame && s.look == look && s.children == children;
  if (!same) {
    if (!inserted) damage.include(s.bounds);
    damage.include(bounds);
    // A clip whose frame or reveal changed repaints its area through its leaves,
    // which change with it or appear; its revealed area is tracked here.
    s = Seen{node.weak_from_this(), m, a, node.reveal(), frame, look, children, bounds, generation_};
  } else {
    s.generation = generation_;
  }
  if (clip) {
    for (const auto& c : clip->children())
      if (c->visible() && c->alpha() > 0) visit(*c, m, a, damage);
  }
}

}  // namespace rt
