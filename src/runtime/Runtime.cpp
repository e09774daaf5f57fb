/*
 * Drives one running stage: it owns the clock, the builder, the pointer's router and the tree
 * under the root, and passes sounds, saves, pictures and log lines to the front end's services.
 * Time enters through advance(), which lets the clock call tick() as often as is due, and input
 * through handle(); both finish work before they return. Entry points that can run game code put a
 * Running on the stack, so current() names the right runtime even when calls nest. The last part
 * prepares and paints sketches of what may show next, using a second runtime that has no classes
 * or services.
 */
#include "runtime/Runtime.h"

#include <algorithm>
#include <cassert>

#include "runtime/Painter.h"
#include "runtime/PictureSize.h"

namespace rt {
namespace {

// Gathers shared pointers before anything moves, parents first, so the tree can change and clips
// can be removed while the caller walks the list.
void collectPlaying(const ClipPtr& clip, std::vector<ClipPtr>& out) {
  if (clip->isPlaying()) out.push_back(clip);
  for (const auto& c : clip->children())
    if (auto cc = std::dynamic_pointer_cast<Clip>(c)) collectPlaying(cc, out);
}

void collectTickers(const DisplayObjectPtr& node, std::vector<DisplayObjectPtr>& out) {
  if (node->hasEventListener(EventType::Tick)) out.push_back(node);
  if (auto clip = std::dynamic_pointer_cast<Clip>(node))
    for (const auto& c : clip->children()) collectTickers(c, out);
}

thread_local Runtime* currentRuntime = nullptr;

}  // namespace

// Marks a runtime as the one running code for as long as it lives; the one
// it interrupted (a runtime driven from another's handler) comes back after.
class Runtime::Running {
 public:
  explicit Running(Runtime* runtime) : previous_(currentRuntime) { currentRuntime = runtime; }
  ~Running() { currentRuntime = previous_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  Runtime* previous_;
};

Runtime* Runtime::current() { return currentRuntime; }

// Members are built in the order the class declares them, not the order written here. The clock
// reads library_ and the sound player reads services_, so those two must stay declared first.
Runtime::Runtime(std::shared_ptr<const Library> library, const ClassRegistry& classes, Services services)
    : library_(std::move(library)),
      services_(std::move(services)),
      clock_(library_->fps()),
      builder_(*this, *library_, classes),
      pointer_(*this),
      frameSounds_(services_.sound ? std::make_shared<FrameSoundPlayer>(services_.sound, library_->music()) : nullptr) {
}

Runtime::~Runtime() {
  // Delays and queued work may hold nodes; drop them before the tree.
  clock_.clear();
  builder_.clear();
  pointer_.stopDrag();
  root_.reset();
}

void Runtime::start() {
  const Running running(this);
  clock_.reset();
  auto node = builder_.build(library_->rootSymbol());
  // Set before finish(), so that whatever finish() runs can already reach the tree through root().
  root_ = std::dynamic_pointer_cast<Clip>(node);
  assert(root_ && "the library check guarantees a clip root");
  if (!root_) return;
  builder_.finish(root_);
  drainPosted();
}

DisplayObjectPtr Runtime::create(const std::string& symbol) {
  const Running running(this);
  return builder_.create(symbol);
}

void Runtime::notifyChildAdded(const Clip& parent, const DisplayObject& child) {
  if (!services_.observer) return;
  services_.observer->childAdded(parent, child);
  // A blending symbol also reports a scene change, beyond the child itself.
  if (const auto* clip = dynamic_cast<const Clip*>(&child); clip && clip->symbol() && clip->symbol()->blends)
    services_.observer->sceneChanged();
}

void Runtime::notifySceneChanged() {
  if (services_.observer) services_.observer->sceneChanged();
}

void Runtime::frame(double nowMs, std::span<const PointerInput> input) {
  const Running running(this);
  for (const PointerInput& in : input) handle(in);
  advance(nowMs);
}

void Runtime::advance(double nowMs) {
  const Running running(this);
  if (recorder_) {
    // Stops the clock at each recorded time on the way. With an input at 100 and nowMs at 120, the
    // clock runs to 100, the input is handled, and the call below the loop runs it on to 120.
    while (const RecordedInput* next = recorder_->due(nowMs)) {
      // Copied because the pointer leads into the recorder's list, which a new replay() would
      // replace.
      const RecordedInput in = *next;
      recorder_->played();
      clock_.advance(in.at, [this] { tick(); });
      handle(in.input);
    }
  }
  clock_.advance(nowMs, [this] { tick(); });
}

void Runtime::tick() {
  if (!root_) return;
  std::vector<ClipPtr> playing;
  collectPlaying(root_, playing);
  // Frame actions met while the clips step are queued rather than run, so no action sees a tree
  // where only some clips have moved on.
  builder_.setDeferring(true);
  for (const auto& c : playing)
    if (c->isPlaying() && c->onStage()) c->nextFrameOnTick();
  builder_.setDeferring(false);

  // Collected after the frames have moved, so listeners on nodes built in this tick are called as
  // well.
  std::vector<DisplayObjectPtr> tickers;
  collectTickers(root_, tickers);
  for (const auto& n : tickers)
    if (n->onStage()) n->dispatchEvent(EventType::Tick, n.get(), pointer());

  builder_.runQueuedActions();
}

void Runtime::setTimeout(double ms, std::shared_ptr<const void> keepAlive, std::function<void()> fn) {
  clock_.setTimeout(ms, std::move(keepAlive), std::move(fn));
}

void Runtime::post(std::function<void()> fn) { clock_.post(std::move(fn)); }

void Runtime::drainPosted() {
  const Running running(this);
  clock_.drainPosted();
}

void Runtime::handle(const PointerInput& input) {
  const Running running(this);
  // Listed before the router acts on it, at the time the clock has already reached, which is the
  // time a replay waits for.
  if (recorder_) recorder_->took(clock_.now(), input);
  pointer_.handle(input);
  // After the game placed its brush for this move.
  brushTips_.afterPointer(input.kind == PointerInput::Kind::Release);
  drainPosted();
}

void Runtime::trace(std::string_view line) {
  if (services_.log) services_.log->write(line);
}

void Runtime::reportFault(std::string_view message) {
  if (services_.log) services_.log->fault(message);
}

void Runtime::openUrl(const std::string& url) {
  if (services_.urlOpener) services_.urlOpener->open(url);
}

std::string Runtime::domain() const { return services_.domain ? services_.domain() : std::string("localhost"); }

std::shared_ptr<Sound> Runtime::sound(const std::string& name) {
  // One Sound is made for each name and shared by later callers. Without a player it is still
  // made, with a null one.
  auto& s = sounds_[name];
  // Through the frame-sound player, so it sees the music start and stop.
  if (!s) s = std::make_shared<Sound>(frameSounds_, name);
  return s;
}

void Runtime::startFrameSound(const std::string& name) {
  if (frameSounds_) frameSounds_->startFrameSound(name, now());
}

// Negative sizes become 0. Without a renderer the result is a bitmap of the asked size in opaque
// white, so callers get a picture either way.
Bitmap Runtime::renderToBitmap(const DisplayObject& node, int width, int height, double scale) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (services_.renderer) return services_.renderer->render(node, width, height, scale);
  Bitmap b(width, height);
  std::fill(b.rgba.begin(), b.rgba.end(), std::uint8_t{255});
  return b;
}

Bitmap Runtime::renderPicture(Clip& clip) {
  const Rect measured = clip.placedPictureBounds();
  // The controls over the picture are hidden only while it is drawn: the
  // handler that asked for the picture runs to its end before any frame.
  struct Hidden {
    // Holds only the children hidden here, so those that were invisible before stay so. The
    // destructor shows them again on every way out, after the return value has been drawn.
    std::vector<DisplayObject*> nodes;
    ~Hidden() {
      for (DisplayObject* n : nodes) n->setVisible(true);
    }
  } hidden;
  for (size_t i = 0; i < clip.numChildren(); ++i) {
    DisplayObject* child = clip.childAt(i).get();
    if (clip.overPicture(i) && child->visible()) {
      child->setVisible(false);
      hidden.nodes.push_back(child);
    }
  }
  return renderToBitmap(clip, pictureSide(measured.width()), pictureSide(measured.height()));
}

Result<std::vector<std::uint8_t>> Runtime::encodePng(const Bitmap& bitmap) {
  if (!services_.png) return Error{"no PNG encoder"};
  return services_.png->encode(bitmap);
}

void Runtime::saveFile(std::vector<std::uint8_t> bytes, std::string suggestedName,
                       std::shared_ptr<const void> keepAlive, std::function<void()> onSaved,
                       std::function<void(const std::string&)> onFailed) {
  // Without a dialog neither callback runs.
  if (!services_.saveDialog) return;
  // Built before the success callback because it copies keepAlive, which that callback then moves
  // from. It stays empty when the caller gave no onFailed. Both callbacks hold this runtime by
  // plain pointer and post their work, so the runtime must outlive the dialog's answer.
  std::function<void(const std::string&)> failed;
  if (onFailed)
    failed = [this, keepAlive, onFailed = std::move(onFailed)](const std::string& why) {
      post([keepAlive, onFailed, why] { onFailed(why); });
    };
  services_.saveDialog->saveOrReport(std::move(bytes), std::move(suggestedName),
                                     [this, keepAlive = std::move(keepAlive), onSaved = std::move(onSaved)]() {
                                       post([keepAlive, onSaved] { onSaved(); });
                                     },
                                     std::move(failed));
}

void Runtime::render(Painter& painter) const {
  if (root_) root_->paintPlaced(painter);
}

void Runtime::renderRegion(Painter& painter, const Rect& region) const {
  const Matrix stage;
  if (root_) root_->paintPlaced(painter, &stage, &region);
}

void Runtime::renderNode(const DisplayObject& node, Painter& painter) { node.paint(painter); }

void Runtime::expect(const Clip& owner, std::vector<Upcoming> next) {
  std::weak_ptr<const Clip> who = std::static_pointer_cast<const Clip>(owner.shared_from_this());
  // Owners that are gone are dropped on each call, so the list does not grow with clips that no
  // longer exist.
  std::erase_if(expected_, [](const Expected& e) { return e.owner.expired(); });
  for (Expected& e : expected_) {
    // Neither pointer ordering before the other means they share one owner, which compares them
    // without locking.
    if (!e.owner.owner_before(who) && !who.owner_before(e.owner)) {
      e.next = std::move(next);
      return;
    }
  }
  expected_.push_back({std::move(who), std::move(next)});
}

// Sorts by distance from the root, deepest first: an owner two parents down speaks before one at
// depth 0. Owners at the same depth keep the order in which they first called expect(). An entry
// named twice stays at its first, deeper place.
std::vector<Upcoming> Runtime::upcoming() const {
  std::vector<std::pair<int, const Expected*>> live;
  for (const Expected& e : expected_) {
    const auto owner = e.owner.lock();
    if (!owner || !owner->onStage()) continue;
    int depth = 0;
    for (const Clip* p = owner->parent(); p; p = p->parent()) ++depth;
    live.emplace_back(depth, &e);
  }
  std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Upcoming> out;
  for (const auto& [depth, e] : live)
    for (const Upcoming& u : e->next)
      if (std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
  return out;
}

// The result belongs to sketches_. A later call for something else may drop it once it is no
// longer expected, so callers should ask again rather than keep the pointer. A sketch that could
// not be made is stored as null and not tried again.
const DisplayObject* Runtime::sketch(const Upcoming& u) const {
  for (const auto& [was, node] : sketches_)
    if (was == u) return node.get();
  const auto at = u.at.lock();
  if (!at) return nullptr;
  // What is no longer expected goes, so the sketches stay few.
  const std::vector<Upcoming> now = upcoming();
  std::erase_if(sketches_, [&](const auto& s) { return std::find(now.begin(), now.end(), s.first) == now.end(); });
  DisplayObjectPtr made = sketchOf(u, *at);
  sketches_.emplace_back(u, made);
  return made.get();
}

// A named symbol is created as it is. Otherwise u means another frame of the clip itself, so a
// fresh copy of that clip's symbol is made and sent to the frame.
DisplayObjectPtr Runtime::sketchOf(const Upcoming& u, const Clip& at) const {
  if (!sketcher_) {
    static const ClassRegistry kNoClasses;
    sketcher_ = std::make_unique<Runtime>(library_, kNoClasses, Services{});
  }
  if (!u.symbol.empty()) return sketcher_->create(u.symbol);
  if (!at.symbol()) return nullptr;
  auto clip = std::dynamic_pointer_cast<Clip>(sketcher_->create(at.symbol()->name));
  if (!clip) return nullptr;
  {
    // gotoAndStop() is called on the clip directly, not through a method of the sketcher that
    // would mark it as running. Without this, current() would still name the runtime outside.
    const Running running(sketcher_.get());
    clip->gotoAndStop(u.frame);
  }
  // The copy takes the live clip's placement because it is painted in that clip's stead, under its
  // parent.
  clip->setPosition({at.x(), at.y()});
  clip->setScaleX(at.scaleX());
  clip->setScaleY(at.scaleY());
  clip->setRotation(at.rotation());
  clip->setAlpha(at.alpha());
  clip->setVisible(at.visible());
  return clip;
}

void Runtime::renderSketch(const Upcoming& u, const DisplayObject& sketch, Painter& painter) {
  const auto at = u.at.lock();
  if (!at || !at->onStage()) return;
  // The clips it shows in, the stage's first, as a paint of the tree
  // reaches it: the same transforms in the same order, so its art lands
  // on the same device pixels.
  std::vector<const DisplayObject*> chain;
  // A new symbol shows inside the clip, so the clip's own transform counts. A new frame stands in
  // for the clip, and the sketch already carries that placement, so the chain starts at the parent
  // to avoid applying it twice.
  for (const DisplayObject* p = u.symbol.empty() ? at->parent() : at.get(); p; p = p->parent()) chain.push_back(p);
  for (const DisplayObject* p : chain)
    if (!p->visible() || p->alpha() <= 0 || p->reveal().mode != RevealMode::None) return;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    painter.save();
    painter.transform((*it)->localMatrix());
    if ((*it)->alpha() < 1) painter.multiplyAlpha((*it)->alpha());
  }
  sketch.paintPlaced(painter);
  // One restore for each save above, which gives the caller's painter back its transform and
  // opacity.
  for (size_t i = 0; i < chain.size(); ++i) painter.restore();
}

}  // namespace rt
