/*
 * Places, measures, paints and notifies one node of the display tree. Measuring and painting both
 * rest on localMatrix(); the stage transform is worked out afresh on each call by walking the
 * parent links, so no cached value can go stale. A reveal is applied to the content's rectangle
 * before any transform, both for the measured box and for the outline that cuts the art.
 */
#include "runtime/DisplayObject.h"

#include <algorithm>

#include "runtime/Clip.h"
#include "runtime/Painter.h"
#include "runtime/Runtime.h"

namespace rt {

DisplayObject::~DisplayObject() = default;

bool DisplayObject::onStage() const {
  // A detached subtree ends at its own topmost node, which is not the runtime's root, so the walk
  // tells the two apart.
  const DisplayObject* n = this;
  while (n->parent_) n = n->parent_;
  return n == runtime_->root().get();
}

Matrix DisplayObject::globalMatrix() const {
  Matrix m = localMatrix();
  // Each ancestor multiplies from the left, so the node's own transform applies first: a child at
  // x 10 in an unscaled parent at x 100 has its origin at stage x 110.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Rect DisplayObject::boundsIn(const DisplayObject* space) const {
  const Matrix toSpace = space ? space->globalMatrix().inverted() * globalMatrix() : globalMatrix();
  return toSpace.apply(ownBounds());
}

double DisplayObject::width() const { return placedBounds().width(); }
double DisplayObject::height() const { return placedBounds().height(); }

bool DisplayObject::overlaps(const DisplayObject& other) const { return stageBounds().intersects(other.stageBounds()); }

Rect DisplayObject::revealClip(const Reveal& reveal, const Rect& c) {
  if (reveal.mode == RevealMode::None || c.empty()) return c;
  const double a = std::clamp(reveal.amount, 0.0, 1.0);
  switch (reveal.mode) {
    case RevealMode::Left:
      return Rect{c.left, c.top, c.left + c.width() * a, c.bottom};
    case RevealMode::Right:
      return Rect{c.right - c.width() * a, c.top, c.right, c.bottom};
    case RevealMode::Up:
      return Rect{c.left, c.bottom - c.height() * a, c.right, c.bottom};
    case RevealMode::Down:
      return Rect{c.left, c.top, c.right, c.top + c.height() * a};
    case RevealMode::Radial: {
      const double cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
      // Half the diagonal is the full radius, so amount 1 reaches the corners. Content of 60 by 80
      // at 0.5 gives 0.5 * 100 / 2 = 25, a box of 50 by 50 about the centre.
      const double r = a * std::hypot(c.width(), c.height()) / 2;
      return Rect{cx - r, cy - r, cx + r, cy + r}.intersected(c);
    }
    case RevealMode::None:
      break;
  }
  return c;
}

Path DisplayObject::revealOutline(const Reveal& reveal, const Rect& full) {
  Path clip;
  if (reveal.mode == RevealMode::Radial) {
    const double cx = (full.left + full.right) / 2, cy = (full.top + full.bottom) / 2;
    const double r = std::clamp(reveal.amount, 0.0, 1.0) * std::hypot(full.width(), full.height()) / 2;
    clip.addEllipse({cx, cy}, r, r);
  } else {
    clip.addRect(revealClip(reveal, full));
  }
  return clip;
}

void DisplayObject::paintPlaced(Painter& painter, const Matrix* parentToStage, const Rect* region) const {
  paintPlacedAs(painter, reveal_, parentToStage, region);
}

// A region must come with parentToStage, which is dereferenced unchecked. The cull and the outline
// start from contentBounds(), since ownBounds() would already be cut by reveal_ instead of the
// reveal passed in.
void DisplayObject::paintPlacedAs(Painter& painter, const Reveal& reveal, const Matrix* parentToStage,
                                  const Rect* region) const {
  if (!visible_ || alpha_ <= 0) return;
  if (reveal.mode != RevealMode::None && reveal.amount <= 0) return;
  Matrix toStage;
  const bool leaf = !dynamic_cast<const Clip*>(this);
  if (leaf && !painter.draws(*this)) return;
  if (region) {
    toStage = *parentToStage * localMatrix();
    // Clips are not measured here: measuring walks the subtree, and the leaves below cull themselves.
    if (leaf && !toStage.apply(revealClip(reveal, contentBounds())).intersects(*region)) return;
  }
  painter.save();
  painter.transform(localMatrix());
  if (alpha_ < 1) painter.multiplyAlpha(alpha_);
  // Follows the transform because the outline is in the node's own coordinates.
  if (reveal.mode != RevealMode::None && reveal.amount < 1) painter.clip(revealOutline(reveal, contentBounds()));
  if (region) {
    paintIn(painter, toStage, *region);
  } else {
    paint(painter);
  }
  painter.restore();
}

void DisplayObject::addEventListener(EventType type, const HandlerPtr& handler) {
  // Handlers are compared by pointer, so two built from the same routine both stay attached.
  auto& list = listeners_[type];
  if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void DisplayObject::removeEventListener(EventType type, const HandlerPtr& handler) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

bool DisplayObject::hasEventListener(EventType type) const {
  auto it = listeners_.find(type);
  // Detaching the last handler leaves an empty list in the map, so finding the type is not enough.
  return it != listeners_.end() && !it->second.empty();
}

std::vector<HandlerPtr> DisplayObject::listeners(EventType type) const {
  auto it = listeners_.find(type);
  return it == listeners_.end() ? std::vector<HandlerPtr>{} : it->second;
}

void DisplayObject::dispatchEvent(EventType type, DisplayObject* target, Point stagePosition) {
  // Looping over a copy lets a handler attach or detach others: one detached meanwhile still gets
  // this event, and the copied pointers keep it alive for its call.
  const auto handlers = listeners(type);
  for (const auto& h : handlers) {
    Event e{type, target, this, stagePosition};
    (*h)(e);
  }
}

}  // namespace rt
