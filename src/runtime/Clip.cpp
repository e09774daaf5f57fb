#include "runtime/Clip.h"

#include <algorithm>

#include "runtime/Painter.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "runtime/Symbol.h"

namespace rt {

Clip::Clip(const ClipInit& init) : DisplayObject(init.runtime), symbol_(init.symbol) {
  // Without a symbol the clip has one frame and starts with no children.
  frames_ = symbol_ ? std::max(1, symbol_->frames) : 1;
  actions_.resize(static_cast<size_t>(frames_));
  if (!symbol_) return;
  setOrigin(symbol_->name, symbol_->cls);
  // Frame 1 is not entered through enterFrame here, so its stop mark has to be applied by hand.
  if (!symbol_->autoplay || (!symbol_->stopOn.empty() && symbol_->stopOn[0])) playing_ = false;
  // The elements of frame 1 exist before the derived constructor runs, so a
  // constructor that goes to frame 1 finds them. Their own frame-1 actions
  // run as each is built.
  for (int idx : symbol_->present[0]) {
    const Span& span = symbol_->spans[static_cast<size_t>(idx)];
    runtime().builder().instantiate(span.content, this, children_.size(), span.name, idx, &span, 1);
  }
}

Clip::~Clip() {
  // Children may be held elsewhere and outlive the clip; their raw parent pointer must not dangle.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Clip::addFrameScript(int frame, std::function<void()> action) {
  assert(frame >= 1 && frame <= frames_);
  // Covers builds where assert is compiled out.
  if (frame < 1 || frame > frames_) return;
  actions_[static_cast<size_t>(frame - 1)] = std::move(action);
}

void Clip::gotoAndStop(int n) {
  playing_ = false;
  enterFrame(std::clamp(n, 1, frames_), Entry::Jump);
}

void Clip::gotoAndPlay(int n) {
  playing_ = true;
  enterFrame(std::clamp(n, 1, frames_), Entry::Jump);
}

void Clip::nextFrameOnTick() {
  if (frames_ == 1) return;
  if (frame_ == frames_) {
    if (symbol_ && !symbol_->loop) {
      playing_ = false;
      return;
    }
    enterFrame(1, Entry::PlayOn);
  } else {
    enterFrame(frame_ + 1, Entry::PlayOn);
  }
}

namespace {
// Compares the timeline's two placements, not the child's present values. If code moved a child to
// x 50 and the timeline has 10 on both frames, it stays at 50; if the timeline goes from 10 to 12,
// it becomes 12.
void applyChanged(DisplayObject& child, const Placement& was, const Placement& now) {
  if (was.x != now.x) child.setX(now.x);
  if (was.y != now.y) child.setY(now.y);
  if (was.sx != now.sx) child.setScaleX(now.sx);
  if (was.sy != now.sy) child.setScaleY(now.sy);
  if (was.rot != now.rot) child.setRotation(now.rot);
  if (was.alpha != now.alpha) child.setAlpha(now.alpha);
  if (was.visible != now.visible) child.setVisible(now.visible);
  if (!(was.reveal.mode == now.reveal.mode && was.reveal.amount == now.reveal.amount)) child.setReveal(now.reveal);
}
}  // namespace

void Clip::enterFrame(int n, Entry entry) {
  const int prev = frame_;
  frame_ = n;
  if (symbol_ && symbol_->paintFinished > 0 && n > symbol_->paintFinished) pastFinished_ = true;
  ranFirstAction_ = true;
  // A jump is a change of scene (the makeover's stages); a timeline playing
  // on (a screen's own animation) is not, or a looping title would blend
  // every frame into the next for as long as it stands.
  if (symbol_ && symbol_->blends && entry == Entry::Jump && prev != 0 && prev != n) runtime().notifySceneChanged();
  if (symbol_ && !symbol_->stopOn.empty() && symbol_->stopOn[static_cast<size_t>(n - 1)]) playing_ = false;
  const unsigned serial = ++entrySerial_;
  auto self = std::static_pointer_cast<Clip>(weak_from_this().lock());

  if (symbol_ && prev != n) {
    auto covers = [](const Span& s, int f) { return f >= s.first && f <= s.last; };
    for (size_t i = children_.size(); i-- > 0;) {
      const int si = childSpan_[i];
      if (si >= 0 && !covers(symbol_->spans[static_cast<size_t>(si)], n)) detachChild(i);
    }
    for (int idx : symbol_->present[static_cast<size_t>(n - 1)]) {
      const Span& span = symbol_->spans[static_cast<size_t>(idx)];
      auto it = std::find(childSpan_.begin(), childSpan_.end(), idx);
      if (it != childSpan_.end()) {
        // Only what the timeline changes between the two frames is set, so
        // values that code gave the element stay.
        applyChanged(*children_[static_cast<size_t>(it - childSpan_.begin())], span.at(prev), span.at(n));
        continue;
      }
      runtime().builder().instantiate(span.content, this, insertionIndexForSpan(idx), span.name, idx, &span, n);
    }
  }

  startFrameSounds(n);
  if (runtime().builder().deferringActions() && self) {
    runtime().builder().queueFrameAction(self, n, serial);
  } else {
    runFrameAction(n, serial);
  }
}

void Clip::startFrameSounds(int frame) {
  if (!symbol_ || symbol_->sounds.empty()) return;
  for (const auto& sound : symbol_->sounds[static_cast<size_t>(frame - 1)]) runtime().startFrameSound(sound);
}

void Clip::runFrameAction(int frame, unsigned serial) {
  // A queued action is dropped if the clip has entered a frame since. Queued for frame 3 with
  // serial 7, it does nothing after a goto to 5 made the serial 8, nor after a return to 3 made it
  // 9.
  if (serial != entrySerial_ || frame != frame_) return;
  const auto& action = actions_[static_cast<size_t>(frame - 1)];
  if (!action) return;
  auto keep = weak_from_this().lock();  // the action may detach this clip
  // The action may replace itself through addFrameScript, which would destroy the function while
  // it runs.
  auto copy = action;
  copy();
}

// With children on layers 0 and 2 and a code-added one on top, a span on layer 1 gets index 1 and
// one on layer 3 gets index 2, still below the code-added child.
size_t Clip::insertionIndexForSpan(int spanIndex) const {
  // Timeline elements keep their layer order; code-added children stay above them.
  const int layer = symbol_->spans[static_cast<size_t>(spanIndex)].layer;
  size_t lastTimeline = 0;
  bool anyTimeline = false;
  for (size_t i = 0; i < children_.size(); ++i) {
    const int si = childSpan_[i];
    if (si < 0) continue;
    if (symbol_->spans[static_cast<size_t>(si)].layer > layer) return i;
    lastTimeline = i;
    anyTimeline = true;
  }
  return anyTimeline ? lastTimeline + 1 : 0;
}

// Does not look at an earlier parent; the caller must have detached the child from it.
void Clip::attachChild(const DisplayObjectPtr& child, size_t index, int span) {
  index = std::min(index, children_.size());
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  childSpan_.insert(childSpan_.begin() + static_cast<std::ptrdiff_t>(index), span);
}

void Clip::detachChild(size_t index) {
  // Before the erase, which may release the last reference to the child.
  children_[index]->parent_ = nullptr;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  childSpan_.erase(childSpan_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Clip::addChild(const DisplayObjectPtr& child) { addChildAt(child, children_.size()); }

void Clip::addChildAt(const DisplayObjectPtr& child, size_t index) {
  assert(child && child.get() != this);
  int span = -1;
  if (Clip* old = child->parent_) {
    const int i = old->childIndex(child.get());
    // A child only reordered within its clip keeps its span, so the timeline still moves and
    // removes it; one from another clip becomes code-added.
    if (old == this) span = childSpan_[static_cast<size_t>(i)];
    auto keep = child;
    old->detachChild(static_cast<size_t>(i));
    // Detaching shifted the later children down. Moving A to index 2 in A, B, C leaves B, C, so
    // the index becomes 1 and the result is B, A, C.
    if (old == this && static_cast<size_t>(i) < index) --index;
  }
  attachChild(child, std::min(index, children_.size()), span);
  runtime().notifyChildAdded(*this, *child);
}

void Clip::removeChild(const DisplayObject* child) {
  const int i = childIndex(child);
  // A child that is not in this clip is ignored.
  if (i >= 0) detachChild(static_cast<size_t>(i));
}

int Clip::childIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

// If names repeat, the lowest child in drawing order is returned.
DisplayObjectPtr Clip::childByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

Rect Clip::contentBounds() const {
  Rect r;
  for (const auto& c : children_) r.include(c->placedBounds());
  return r;
}

bool Clip::overPicture(size_t i) const {
  if (!symbol_ || i >= childSpan_.size() || childSpan_[i] < 0) return false;
  const auto layer = static_cast<size_t>(symbol_->spans[static_cast<size_t>(childSpan_[i])].layer);
  return layer < symbol_->overPicture.size() && symbol_->overPicture[layer];
}

Rect Clip::pictureBounds() const {
  Rect r;
  for (size_t i = 0; i < children_.size(); ++i)
    if (!overPicture(i)) r.include(children_[i]->placedBounds());
  return r;
}

bool Clip::hitArt(Point local) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const auto& c = *it;
    // A node scaled to nothing covers nothing; inverting its matrix would map every point onto its origin.
    if (!c->visible() || !c->localMatrix().invertible()) continue;
    const Point cl = c->localMatrix().inverted().apply(local);
    if (c->reveal().mode != RevealMode::None && !c->ownBounds().contains(cl)) continue;
    if (c->hitArt(cl)) return true;
  }
  return false;
}

DisplayObject* Clip::hitTarget(Point local) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const auto& c = *it;
    // A node scaled to nothing covers nothing; inverting its matrix would map every point onto its origin.
    if (!c->visible() || !c->localMatrix().invertible()) continue;
    const Point cl = c->localMatrix().inverted().apply(local);
    if (c->reveal().mode != RevealMode::None && !c->ownBounds().contains(cl)) continue;
    // A shape is not a target itself: a hit on it goes to this clip, and a miss lets the children
    // below be tried. Other children name their own target, which may lie deeper.
    if (dynamic_cast<const Shape*>(c.get())) {
      if (c->hitArt(cl)) return this;
      continue;
    }
    if (DisplayObject* t = c->hitTarget(cl)) return t;
  }
  return nullptr;
}

void Clip::paint(Painter& painter) const { paintChildren(painter, nullptr, nullptr); }

void Clip::paintIn(Painter& painter, const Matrix& toStage, const Rect& region) const {
  paintChildren(painter, &toStage, &region);
}

void Clip::paintChildren(Painter& painter, const Matrix* toStage, const Rect* region) const {
  const BrushTrail* brushed = trail();
  for (size_t i = 0; i < children_.size();) {
    if (!brushed || !brushedChild(i)) {
      children_[i]->paintPlaced(painter, toStage, region);
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < children_.size() && brushedChild(end)) ++end;
    paintBrushed(painter, i, end, toStage, region);
    i = end;
  }
}

void Clip::brushTo(Point at, double radius) {
  if (!symbol_ || symbol_->paintFinished == 0 || pastFinished_) return;
  if (!trail_) trail_ = std::make_unique<BrushTrail>();
  trail_->brushTo(at, radius);
}

void Clip::liftBrush() {
  if (trail_) trail_->lift();
}

const BrushTrail* Clip::trail() const { return trail_ && !trail_->empty() && !pastFinished_ ? trail_.get() : nullptr; }

bool Clip::brushedChild(size_t i, Reveal* finished) const {
  if (!trail() || i >= childSpan_.size() || childSpan_[i] < 0) return false;
  const Span& span = symbol_->spans[static_cast<size_t>(childSpan_[i])];
  if (static_cast<size_t>(span.layer) >= symbol_->paintLayers.size() ||
      !symbol_->paintLayers[static_cast<size_t>(span.layer)])
    return false;
  if (finished) *finished = span.at(symbol_->paintFinished).reveal;
  return true;
}

void Clip::paintBrushed(Painter& painter, size_t first, size_t end, const Matrix* toStage, const Rect* region) const {
  auto run = [&](bool finished) {
    for (size_t i = first; i < end; ++i) {
      Reveal shown;
      if (finished) {
        brushedChild(i, &shown);
      } else {
        shown = children_[i]->reveal();
      }
      children_[i]->paintPlacedAs(painter, shown, toStage, region);
    }
  };
  // The run of paint as its frame shows it, and under the trail as the
  // finished frame does, fading from one to the other at the trail's edge:
  // the finished paint replaces the paint under it rather than lying over
  // it, so translucent paint is not laid twice and what the frame and the
  // trail both show meets without a seam.
  const bool inRegion = !region || toStage->apply(trail_->bounds()).intersects(*region);
  if (!inRegion || !painter.beginTrail(*trail_)) {
    run(false);
    return;
  }
  run(false);  // outside the trail's box
  painter.trailNow();
  run(false);
  painter.trailFinished();
  run(true);
  painter.endTrail();
}

}  // namespace rt
