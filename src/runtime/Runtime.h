#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Bitmap.h"
#include "runtime/BrushTips.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/FrameSoundPlayer.h"
#include "runtime/Library.h"
#include "runtime/PointerInput.h"
#include "runtime/PointerRouter.h"
#include "runtime/Recorder.h"
#include "runtime/Result.h"
#include "runtime/Services.h"
#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "runtime/SymbolBuilder.h"
#include "runtime/Upcoming.h"

namespace rt {

class Painter;

// The display runtime. It takes "now" and input from its front end, never
// blocks and never starts a thread. Every front end (the window, the
// harness, a browser's animation callback) drives it the same way:
//
//   front end -> frame(now, input), then paints the damage
//
// It is made of a clock (ticks, delays, posted work), a builder of library
// symbols that also orders frame actions, and the pointer's router.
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

  // The runtime whose code runs on this thread now, or nullptr: set while
  // a runtime starts, creates a symbol, takes input or runs its clock, so
  // that code reaching for its root (Main::getInstance) finds its own even
  // when several runtimes take turns on one thread.
  static Runtime* current();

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
  double now() const { return clock_.now(); }
  std::uint64_t ticks() const { return clock_.ticks(); }
  double tickTime(std::uint64_t k) const { return clock_.tickTime(k); }
  double nextTickTime() const { return clock_.nextTickTime(); }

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

  // The recorder a benchmark or a test switches on (null: none). While it
  // replays, advance() hands the game each recorded input once the clock
  // reaches its time, after the ticks and delays due by then, as it came
  // when it was recorded.
  void setRecorder(std::shared_ptr<Recorder> recorder) { recorder_ = std::move(recorder); }
  Recorder* recorder() const { return recorder_.get(); }
  // The front end's word that the stage is on the screen.
  void shown() {
    if (recorder_) recorder_->shown();
  }
  Point pointer() const { return pointer_.pointer(); }
  Cursor cursor() const { return pointer_.cursor(); }
  void hidePointer() { pointer_.hidePointer(); }
  void showPointer() { pointer_.showPointer(); }
  bool pointerHidden() const { return pointer_.pointerHidden(); }

  // Dragging: one node at a time follows the pointer, keeping the offset it
  // had from the node's origin when the drag began. Starting a drag ends the
  // one in progress.
  void startDrag(const DisplayObjectPtr& node) { pointer_.startDrag(node); }
  void stopDrag() { pointer_.stopDrag(); }
  DisplayObject* dragging() const { return pointer_.dragging(); }

  // Services.
  void trace(std::string_view line);
  // What went wrong where the game carries on: through the debug log, kept
  // apart from its trace lines.
  void reportFault(std::string_view message);
  void openUrl(const std::string& url);
  std::string domain() const;
  std::shared_ptr<Sound> sound(const std::string& name);
  // Starts a sound that the library puts on a frame or a button look; clips
  // and buttons call it as they show them. Silent while the library's music
  // is not playing (see FrameSoundPlayer).
  void startFrameSound(const std::string& name);
  // The player in front of the front end's, or null when it plays none.
  const FrameSoundPlayer* effects() const { return frameSounds_.get(); }
  // What may show next, in the game's own words: `owner` says it (replacing
  // what it said before), and its word holds while it is on stage. Nothing
  // of it is built or shown; a front end may get its pictures ready.
  void expect(const Clip& owner, std::vector<Upcoming> next);
  // All that is expected now, the word of owners deeper in the tree (the
  // nearer change, such as a stage's next one) before that of the clips
  // holding them.
  std::vector<Upcoming> upcoming() const;
  // What u shows as it arrives, built from the library alone: plain nodes,
  // no code class, no frame action, no sound, nothing told to the front
  // end, never on stage. Placed as u's clip is when u names its next frame;
  // paint it with renderSketch(). Kept by the runtime while u is expected,
  // so asking again costs nothing; nullptr when its clip is gone or the
  // library lacks the symbol.
  const DisplayObject* sketch(const Upcoming& u) const;
  // Paints a sketch of u where it will show: under the transforms and the
  // opacity of the clips it will show in. Nothing when one of them is hidden
  // or gone.
  static void renderSketch(const Upcoming& u, const DisplayObject& sketch, Painter& painter);

  // Renders a node in its own coordinates into a w x h bitmap over white.
  Bitmap renderToBitmap(const DisplayObject& node, int width, int height, double scale = 1.0);
  // A picture of a clip: drawn from its origin in its own coordinates, as
  // large as its content as its parent measures it (whole pixels, up to the
  // cap), with what stands on its layers over the picture left out of both.
  Bitmap renderPicture(Clip& clip);
  Result<std::vector<std::uint8_t>> encodePng(const Bitmap& bitmap);
  // onSaved runs later, posted, and only when the file was stored.
  // onFailed, when given, runs the same way when the front end could not store the file.
  void saveFile(std::vector<std::uint8_t> bytes, std::string suggestedName, std::shared_ptr<const void> keepAlive,
                std::function<void()> onSaved, std::function<void(const std::string&)> onFailed = {});

  // Paints the whole stage (the root) with the painter's current transform.
  void render(Painter& painter) const;
  // Paints only what lies in `region` (stage coordinates); the caller clips
  // the painter to it and clears it first.
  void renderRegion(Painter& painter, const Rect& region) const;
  // Paints one node in its own coordinates.
  static void renderNode(const DisplayObject& node, Painter& painter);

 private:
  // Clips build their timeline elements and order their frame actions
  // through the builder; both report new children to the observer.
  friend class Clip;
  friend class SymbolBuilder;
  SymbolBuilder& builder() { return builder_; }
  BrushTips& brushTips() { return brushTips_; }
  void notifyChildAdded(const Clip& parent, const DisplayObject& child);
  void notifySceneChanged();
  void tick();
  class Running;

  std::shared_ptr<const Library> library_;
  Services services_;
  Clock clock_;
  SymbolBuilder builder_;
  PointerRouter pointer_;
  BrushTips brushTips_;
  ClipPtr root_;
  std::map<std::string, std::shared_ptr<Sound>> sounds_;
  // Sits in front of services_.sound; null when the front end plays none.
  std::shared_ptr<FrameSoundPlayer> frameSounds_;
  std::shared_ptr<Recorder> recorder_;
  DisplayObjectPtr sketchOf(const Upcoming& u, const Clip& at) const;
  struct Expected {
    std::weak_ptr<const Clip> owner;
    std::vector<Upcoming> next;
  };
  std::vector<Expected> expected_;
  // Builds the sketches: a runtime of its own, without classes or services,
  // so nothing the game or the front end watches ever sees them.
  // Its sketches go before it.
  mutable std::unique_ptr<Runtime> sketcher_;
  mutable std::vector<std::pair<Upcoming, DisplayObjectPtr>> sketches_;
};

}  // namespace rt
