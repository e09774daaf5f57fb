/*
 * Turns library symbols into display nodes and starts new clips on frame 1. build() only
 * constructs; create(), buildContent() and instantiate() then hand the node to finish(), which
 * starts the frame's sounds and runs or queues its action. While deferring_ is set, actions gather
 * in queued_ until runQueuedActions() takes them. A caller that uses build() directly must call
 * finish() itself, or the frame-1 action is left undone.
 */
#include "runtime/SymbolBuilder.h"

#include <cassert>

#include "runtime/Button.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"

namespace rt {

DisplayObjectPtr SymbolBuilder::build(const std::string& symbol) {
  const Symbol* sym = library_.find(symbol);
  if (!sym) return nullptr;
  if (const auto* cs = std::get_if<ClipSymbol>(sym)) {
    const ClipInit init{&runtime_, cs};
    std::shared_ptr<Clip> clip;
    // A class name the registry does not know falls through to a plain Clip, as an empty one does.
    if (!cs->cls.empty())
      if (const ClassSpec* spec = classes_.find(cs->cls)) clip = spec->make(init);
    if (!clip) clip = std::make_shared<Clip>(init);
    if (cs->tip || cs->paintFinished > 0) runtime_.brushTips().add(clip);
    return clip;
  }
  if (const auto* bs = std::get_if<ButtonSymbol>(sym)) {
    auto up = buildContent(bs->up);
    auto over = bs->over.symbol.empty() && !bs->over.graphic ? nullptr : buildContent(bs->over);
    auto down = bs->down.symbol.empty() && !bs->down.graphic ? nullptr : buildContent(bs->down);
    auto hit = bs->hit.symbol.empty() && !bs->hit.graphic ? nullptr : buildContent(bs->hit);
    // The other looks may stay null, but "up" is replaced by a Shape without art, so the button
    // gets a node for it even when its symbol is unknown.
    if (!up) up = std::make_shared<Shape>(&runtime_, std::make_shared<Graphic>(std::vector<GraphicItem>{}));
    auto b = std::make_shared<Button>(&runtime_, up, over, down, hit);
    b->setOrigin(bs->name, "");
    b->setSounds(bs->sounds);
    return b;
  }
  const auto& ss = std::get<ShapeSymbol>(*sym);
  auto s = std::make_shared<Shape>(&runtime_, ss.graphic);
  s->setOrigin(ss.name, "");
  return s;
}

DisplayObjectPtr SymbolBuilder::buildContent(const Content& content) {
  if (content.graphic) return std::make_shared<Shape>(&runtime_, content.graphic);
  auto node = build(content.symbol);
  if (node) finish(node);
  return node;
}

void SymbolBuilder::finish(const DisplayObjectPtr& node) {
  auto clip = std::dynamic_pointer_cast<Clip>(node);
  if (!clip || clip->ranFirstAction_) return;
  // Set before the action runs, so a finish() reached from within it cannot run it twice.
  clip->ranFirstAction_ = true;
  clip->startFrameSounds(1);
  if (deferring_) {
    queueFrameAction(clip, 1, clip->entrySerial_);
  } else {
    clip->runFrameAction(1, clip->entrySerial_);
  }
}

DisplayObjectPtr SymbolBuilder::create(const std::string& symbol) {
  auto node = build(symbol);
  if (node) finish(node);
  return node;
}

DisplayObjectPtr SymbolBuilder::instantiate(const Content& content, Clip* parent, size_t index, const std::string& name,
                                            int span, const Span* placement, int frame) {
  DisplayObjectPtr node = content.graphic ? std::make_shared<Shape>(&runtime_, content.graphic) : build(content.symbol);
  if (!node) return nullptr;
  node->setName(name);
  if (placement) {
    const Placement p = placement->at(frame);
    node->setPosition({p.x, p.y});
    node->setScaleX(p.sx);
    node->setScaleY(p.sy);
    node->setRotation(p.rot);
    node->setAlpha(p.alpha);
    node->setVisible(p.visible);
    node->setReveal(p.reveal);
  }
  // Name, placement and parent are all set before finish(), so the frame-1 action finds the clip
  // in its place.
  parent->attachChild(node, index, span);
  runtime_.notifyChildAdded(*parent, *node);
  finish(node);
  return node;
}

void SymbolBuilder::queueFrameAction(const ClipPtr& clip, int frame, unsigned serial) {
  queued_.push_back({clip, frame, serial});
}

void SymbolBuilder::runQueuedActions() {
  // The queue moves to a local first: an action that queues another cannot upset this loop, and
  // the new one waits for the next call.
  auto queued = std::move(queued_);
  queued_.clear();
  for (const auto& q : queued) q.clip->runFrameAction(q.frame, q.serial);
}

}  // namespace rt
