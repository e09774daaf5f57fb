#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Bitmap.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Clip.h"
#include "runtime/Library.h"
#include "runtime/Result.h"
#include "runtime/Services.h"

namespace rt {

class Painter;

// Pointer input in stage coordinates. Mouse and the first touch both drive
// the one pointer.
struct PointerInput {
  enum class Kind { Move, Press, Release } kind = Kind::Move;
  Point position;
};

enum class Cursor { Arrow, Hand, Hidden };

// A playing sound, which can be stopped.
class SoundChannel {
 public:
  SoundChannel() = default;
  SoundChannel(std::shared_ptr<SoundPlayer> player, ChannelId id) : player_(std::move(player)), id_(id) {}
  void stop();
  bool valid() const { return player_ != nullptr; }

 private:
  std::shared_ptr<SoundPlayer> player_;
  ChannelId id_ = 0;
};

// A library sound.
class Sound {
 public:
  Sound(Runtime* runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  SoundChannel play(double positionMs, int loops);

 private:
  Runtime* runtime_;
  std::string name_;
};

// The display runtime. It takes "now" and input from its front end, never
// blocks and never starts a thread. Every front end (the window, the
// harness, a browser's animation callback) drives it the same way:
//
//   front end -> frame(now, input), then paints the damage
//
// One tick, in this order (the same every time):
//  1. every clip on stage that is playing shows its next frame, parents
//     before children, bottom to top; elements a frame brings are built
//     then, and the frame actions of all frames entered here, those of new
//     elements included, are queued in the order the frames were entered;
//  2. the per-tick routines (Tick listeners) of nodes on stage run;
//  3. the queued frame actions run, each only if its clip still shows the
//     frame it queued for.
// Outside a tick, a go-to or a new element runs its frame action at once:
// the actions of a frame's new elements before the action of the frame.
class Runtime {
 public:
  Runtime(std::shared_ptr<const Library> library, const ClassRegistry& classes, Services services);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Builds the root symbol at time 0 and runs its frame-1 action.
  void start();
  const ClipPtr& root() const { return root_; }
  const Library& library() const { return *library_; }
  const Services& services() const { return services_; }

  // Creates a library symbol by name: its class is constructed, its frame-1
  // elements are built, and its frame-1 action runs (unless the constructor
  // already went to a frame). nullptr when the library has no such symbol.
  DisplayObjectPtr create(const std::string& symbol);
  template <class T>
  std::shared_ptr<T> createAs(const std::string& symbol) {
    return std::dynamic_pointer_cast<T>(create(symbol));
  }

  // One step of the front end's loop: the pointer input that arrived since
  // the last step, in order, at the time already reached; then the clock up
  // to `now`; then whatever platform answers were posted meanwhile. Input
  // goes first so that what the player did is seen by the ticks it
  // preceded. Returns at once; the front end paints afterwards.
  void frame(double nowMs, std::span<const PointerInput> input = {});

  // Clock. Tick k comes at k * 1000 / fps ms. advance() runs, in time
  // order, every tick and delay due up to and including `now`; a delay due
  // at the same time as a tick runs first.
  void advance(double nowMs);
  double now() const { return now_; }
  std::uint64_t ticks() const { return ticks_; }
  double tickTime(std::uint64_t k) const { return static_cast<double>(k) * 1000.0 / library_->fps(); }
  double nextTickTime() const { return tickTime(ticks_ + 1); }

  // One-shot delay: fn runs once, `ms` after now. `keepAlive` stays alive
  // until then, so a detached screen's delays still fire against it.
  void setTimeout(double ms, std::shared_ptr<const void> keepAlive, std::function<void()> fn);
  // Runs fn from the front end's loop, after the current event: how
  // platform answers (a save completing) come back in.
  void post(std::function<void()> fn);
  // Runs what post() queued. advance() and handle() call it too.
  void drainPosted();

  // Pointer.
  void handle(const PointerInput& input);
  Point pointer() const { return pointer_; }
  Cursor cursor() const;
  void hidePointer();
  void showPointer();
  bool pointerHidden() const { return pointerHidden_; }

  // Dragging: one node at a time follows the pointer, keeping the offset it
  // had from the node's origin when the drag began. Starting a drag ends the
  // one in progress.
  void startDrag(const DisplayObjectPtr& node);
  void stopDrag();
  DisplayObject* dragging() const { return drag_.node.get(); }

  // Services.
  void trace(std::string_view line);
  void openUrl(const std::string& url);
  std::string domain() const;
  std::shared_ptr<Sound> sound(const std::string& name);
  // Renders a node in its own coordinates into a w x h bitmap over white.
  Bitmap renderToBitmap(const DisplayObject& node, int width, int height, double scale = 1.0);
  Result<std::vector<std::uint8_t>> encodePng(const Bitmap& bitmap);
  // onSaved runs later, posted, and only when the file was stored.
  void saveFile(std::vector<std::uint8_t> bytes, std::string suggestedName, std::shared_ptr<const void> keepAlive,
                std::function<void()> onSaved);

  // Paints the whole stage (the root) with the painter's current transform.
  void render(Painter& painter) const;
  // Paints only what lies in `region` (stage coordinates); the caller clips
  // the painter to it and clears it first.
  void renderRegion(Painter& painter, const Rect& region) const;
  // Paints one node in its own coordinates.
  static void renderNode(const DisplayObject& node, Painter& painter);

  // Internal to the runtime's own classes.
  bool deferringActions() const { return advancing_; }
  void queueFrameAction(const ClipPtr& clip, int frame, unsigned serial);
  // Builds a timeline element, places it, attaches it to `parent` at
  // `index`, then runs (or, inside a tick, queues) its frame-1 action.
  DisplayObjectPtr instantiate(const Content& content, Clip* parent, size_t index, const std::string& name, int span,
                               const Span* placement, int frame);
  void notifyChildAdded(const Clip& parent, const DisplayObject& child);

 private:
  void tick();
  void runDueDelay();
  DisplayObjectPtr build(const std::string& symbol);
  DisplayObjectPtr buildContent(const Content& content);
  void finish(const DisplayObjectPtr& node);
  void updateHover(Point p);
  void dispatch(EventType type, DisplayObject* target, Point p);
  void dispatchTo(EventType type, DisplayObject* node, DisplayObject* target, Point p);
  DisplayObject* hitAt(Point p) const;

  std::shared_ptr<const Library> library_;
  const ClassRegistry& classes_;
  Services services_;
  ClipPtr root_;
  double now_ = 0;
  std::uint64_t ticks_ = 0;
  bool advancing_ = false;

  struct Delay {
    double due;
    std::uint64_t seq;
    std::shared_ptr<const void> keepAlive;
    std::function<void()> fn;
    bool operator>(const Delay& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  std::priority_queue<Delay, std::vector<Delay>, std::greater<Delay>> delays_;
  std::uint64_t delaySeq_ = 0;
  std::vector<std::function<void()>> posted_;

  struct QueuedAction {
    ClipPtr clip;
    int frame;
    unsigned serial;
  };
  std::vector<QueuedAction> queued_;

  Point pointer_;
  bool pointerHidden_ = false;
  std::vector<std::weak_ptr<DisplayObject>> hoverChain_;  // innermost first
  std::weak_ptr<DisplayObject> pressTarget_;
  struct Drag {
    DisplayObjectPtr node;
    Point offset;  // node origin minus pointer, in the node's parent's coordinates
  } drag_;
  std::map<std::string, std::shared_ptr<Sound>> sounds_;
};

}  // namespace rt
