#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/DisplayObject.h"

namespace rt {

class ClassRegistry;
class Library;
class Runtime;
struct Content;
struct Span;

// Makes display nodes from library symbols and decides when the frame
// actions of the frames they enter run.
//
// Outside a tick a frame action runs at once: a go-to runs its frame's
// action before it returns, and a new element runs its frame-1 action as
// soon as it is built, so the actions of a frame's new elements come before
// the action of the frame itself. While a tick advances the clips, every
// action is queued instead, in the order the frames were entered, and the
// tick runs the queue after its per-tick routines; each queued action runs
// only if its clip still shows the frame it was queued for.
class SymbolBuilder {
 public:
  SymbolBuilder(Runtime& runtime, const Library& library, const ClassRegistry& classes)
      : runtime_(runtime), library_(library), classes_(classes) {}
  SymbolBuilder(const SymbolBuilder&) = delete;
  SymbolBuilder& operator=(const SymbolBuilder&) = delete;

  // Constructs the symbol's class (or a plain node) and the elements of its
  // frame 1; the frame-1 action is left to finish(). nullptr when the
  // library has no such symbol.
  DisplayObjectPtr build(const std::string& symbol);
  // Runs (or, inside a tick, queues) a new clip's frame-1 action, unless
  // its constructor already went to a frame.
  void finish(const DisplayObjectPtr& node);
  DisplayObjectPtr create(const std::string& symbol);

  // Builds a timeline element, places it, attaches it to `parent` at
  // `index`, then finishes it.
  DisplayObjectPtr instantiate(const Content& content, Clip* parent, size_t index, const std::string& name, int span,
                               const Span* placement, int frame);

  // While a tick advances the clips, frame actions are queued.
  bool deferringActions() const { return deferring_; }
  void setDeferring(bool on) { deferring_ = on; }
  void queueFrameAction(const ClipPtr& clip, int frame, unsigned serial);
  void runQueuedActions();
  // Drops the queue, and the clips it holds.
  void clear() { queued_.clear(); }

 private:
  DisplayObjectPtr buildContent(const Content& content);

  struct QueuedAction {
    ClipPtr clip;
    int frame;
    unsigned serial;
  };

  Runtime& runtime_;
  const Library& library_;
  const ClassRegistry& classes_;
  bool deferring_ = false;
  std::vector<QueuedAction> queued_;
};

}  // namespace rt
