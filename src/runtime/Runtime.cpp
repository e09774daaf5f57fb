#include "runtime/Runtime.h"

#include <algorithm>
#include <cmath>

#include "runtime/Button.h"
#include "runtime/Painter.h"
#include "runtime/Shape.h"

namespace rt {
namespace {

// Tick and delay times are sums of fractions of a millisecond; equal times
// must compare equal so that a delay due with a tick runs first.
constexpr double kTimeEpsilon = 1e-6;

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

}  // namespace

void SoundChannel::stop() {
  if (player_) player_->stop(id_);
}

SoundChannel Sound::play(double positionMs, int loops) {
  const auto& player = runtime_->services().sound;
  if (!player) return {};
  return SoundChannel(player, player->start(name_, positionMs, loops));
}

Runtime::Runtime(std::shared_ptr<const Library> library, const ClassRegistry& classes, Services services)
    : library_(std::move(library)), classes_(classes), services_(std::move(services)) {}

Runtime::~Runtime() {
  // Delays and queued work may hold nodes; drop them before the tree.
  while (!delays_.empty()) delays_.pop();
  queued_.clear();
  posted_.clear();
  drag_ = {};
  root_.reset();
}

void Runtime::start() {
  now_ = 0;
  ticks_ = 0;
  auto node = build(library_->rootSymbol());
  root_ = std::dynamic_pointer_cast<Clip>(node);
  assert(root_ && "the library check guarantees a clip root");
  if (!root_) return;
  finish(root_);
  drainPosted();
}

DisplayObjectPtr Runtime::build(const std::string& symbol) {
  const Symbol* sym = library_->find(symbol);
  if (!sym) return nullptr;
  if (const auto* cs = std::get_if<ClipSymbol>(sym)) {
    const ClipInit init{this, cs};
    if (!cs->cls.empty())
      if (const ClassSpec* spec = classes_.find(cs->cls)) return spec->make(init);
    return std::make_shared<Clip>(init);
  }
  if (const auto* bs = std::get_if<ButtonSymbol>(sym)) {
    auto up = buildContent(bs->up);
    auto over = bs->over.symbol.empty() && !bs->over.graphic ? nullptr : buildContent(bs->over);
    auto down = bs->down.symbol.empty() && !bs->down.graphic ? nullptr : buildContent(bs->down);
    auto hit = bs->hit.symbol.empty() && !bs->hit.graphic ? nullptr : buildContent(bs->hit);
    if (!up) up = std::make_shared<Shape>(this, std::make_shared<Graphic>(std::vector<GraphicItem>{}));
    auto b = std::make_shared<Button>(this, up, over, down, hit);
    b->setOrigin(bs->name, "");
    return b;
  }
  const auto& ss = std::get<ShapeSymbol>(*sym);
  auto s = std::make_shared<Shape>(this, ss.graphic);
  s->setOrigin(ss.name, "");
  return s;
}

DisplayObjectPtr Runtime::buildContent(const Content& content) {
  if (content.graphic) return std::make_shared<Shape>(this, content.graphic);
  auto node = build(content.symbol);
  if (node) finish(node);
  return node;
}

void Runtime::finish(const DisplayObjectPtr& node) {
  auto clip = std::dynamic_pointer_cast<Clip>(node);
  if (!clip || clip->ranFirstAction_) return;
  clip->ranFirstAction_ = true;
  if (advancing_) {
    queueFrameAction(clip, 1, clip->entrySerial_);
  } else {
    clip->runFrameAction(1, clip->entrySerial_);
  }
}

DisplayObjectPtr Runtime::create(const std::string& symbol) {
  auto node = build(symbol);
  if (node) finish(node);
  return node;
}

DisplayObjectPtr Runtime::instantiate(const Content& content, Clip* parent, size_t index, const std::string& name,
                                      int span, const Span* placement, int frame) {
  DisplayObjectPtr node = content.graphic ? std::make_shared<Shape>(this, content.graphic) : build(content.symbol);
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
  parent->attachChild(node, index, span);
  notifyChildAdded(*parent, *node);
  finish(node);
  return node;
}

void Runtime::notifyChildAdded(const Clip& parent, const DisplayObject& child) {
  if (services_.observer) services_.observer->childAdded(parent, child);
}

void Runtime::queueFrameAction(const ClipPtr& clip, int frame, unsigned serial) {
  queued_.push_back({clip, frame, serial});
}

void Runtime::frame(double nowMs, std::span<const PointerInput> input) {
  for (const PointerInput& in : input) handle(in);
  advance(nowMs);
}

void Runtime::advance(double nowMs) {
  for (;;) {
    const double nextTick = nextTickTime();
    const bool tickDue = nextTick <= nowMs + kTimeEpsilon;
    const bool delayDue = !delays_.empty() && delays_.top().due <= nowMs + kTimeEpsilon;
    if (!tickDue && !delayDue) break;
    if (delayDue && (!tickDue || delays_.top().due <= nextTick + kTimeEpsilon)) {
      runDueDelay();
    } else {
      now_ = std::max(now_, nextTick);
      tick();
    }
    drainPosted();
  }
  now_ = std::max(now_, nowMs);
  drainPosted();
}

void Runtime::runDueDelay() {
  Delay d = delays_.top();
  delays_.pop();
  now_ = std::max(now_, d.due);
  d.fn();
}

void Runtime::tick() {
  ++ticks_;
  if (!root_) return;
  std::vector<ClipPtr> playing;
  collectPlaying(root_, playing);
  advancing_ = true;
  for (const auto& c : playing)
    if (c->isPlaying() && c->onStage()) c->nextFrameOnTick();
  advancing_ = false;

  std::vector<DisplayObjectPtr> tickers;
  collectTickers(root_, tickers);
  for (const auto& n : tickers)
    if (n->onStage()) dispatchTo(EventType::Tick, n.get(), n.get(), pointer_);

  auto queued = std::move(queued_);
  queued_.clear();
  for (const auto& q : queued) q.clip->runFrameAction(q.frame, q.serial);
}

void Runtime::setTimeout(double ms, std::shared_ptr<const void> keepAlive, std::function<void()> fn) {
  delays_.push(Delay{now_ + ms, delaySeq_++, std::move(keepAlive), std::move(fn)});
}

void Runtime::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Runtime::drainPosted() {
  while (!posted_.empty()) {
    auto batch = std::move(posted_);
    posted_.clear();
    for (auto& fn : batch) fn();
  }
}

DisplayObject* Runtime::hitAt(Point p) const {
  if (!root_ || !root_->visible() || !root_->localMatrix().invertible()) return nullptr;
  const Point local = root_->localMatrix().inverted().apply(p);
  if (DisplayObject* t = root_->hitTarget(local)) return t;
  return root_.get();
}

void Runtime::dispatchTo(EventType type, DisplayObject* node, DisplayObject* target, Point p) {
  const auto handlers = node->listeners(type);
  for (const auto& h : handlers) {
    Event e{type, target, node, p};
    (*h)(e);
  }
}

void Runtime::dispatch(EventType type, DisplayObject* target, Point p) {
  if (!target) return;
  // The path is fixed when the event starts, and held, so handlers that
  // detach nodes (a screen change) cannot free what is still to be visited.
  std::vector<DisplayObjectPtr> chain;
  for (DisplayObject* n = target; n; n = n->parent()) chain.push_back(n->shared_from_this());
  for (const auto& n : chain) dispatchTo(type, n.get(), target, p);
}

void Runtime::updateHover(Point p) {
  DisplayObject* target = hitAt(p);
  std::vector<DisplayObjectPtr> now;
  for (DisplayObject* n = target; n; n = n->parent()) now.push_back(n->shared_from_this());
  std::vector<DisplayObjectPtr> before;
  for (const auto& w : hoverChain_)
    if (auto s = w.lock()) before.push_back(s);
  auto contains = [](const std::vector<DisplayObjectPtr>& v, const DisplayObject* n) {
    return std::any_of(v.begin(), v.end(), [n](const DisplayObjectPtr& x) { return x.get() == n; });
  };
  hoverChain_.clear();
  for (const auto& n : now) hoverChain_.push_back(n);
  for (const auto& n : before) {
    if (contains(now, n.get())) continue;
    if (auto* b = dynamic_cast<Button*>(n.get())) b->setState(Button::State::Up);
    dispatchTo(EventType::Leave, n.get(), n.get(), p);
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (contains(before, it->get())) continue;
    if (auto* b = dynamic_cast<Button*>(it->get()))
      b->setState(pressTarget_.lock() == *it ? Button::State::Down : Button::State::Over);
    dispatchTo(EventType::Enter, it->get(), it->get(), p);
  }
}

void Runtime::handle(const PointerInput& input) {
  pointer_ = input.position;
  if (!root_) return;
  if (input.kind == PointerInput::Kind::Move && drag_.node) {
    const Clip* parent = drag_.node->parent();
    const Point local = parent ? parent->globalToLocal(pointer_) : pointer_;
    drag_.node->setPosition({local.x + drag_.offset.x, local.y + drag_.offset.y});
  }
  updateHover(pointer_);
  DisplayObject* target = hitAt(pointer_);
  switch (input.kind) {
    case PointerInput::Kind::Move:
      dispatch(EventType::Move, target, pointer_);
      break;
    case PointerInput::Kind::Press:
      pressTarget_ = target ? target->weak_from_this() : std::weak_ptr<DisplayObject>{};
      if (auto* b = dynamic_cast<Button*>(target)) b->setState(Button::State::Down);
      dispatch(EventType::Press, target, pointer_);
      break;
    case PointerInput::Kind::Release: {
      auto pressed = pressTarget_.lock();
      pressTarget_.reset();
      if (auto* b = dynamic_cast<Button*>(target)) b->setState(Button::State::Over);
      auto keep = target ? target->shared_from_this() : nullptr;
      dispatch(EventType::Release, target, pointer_);
      if (pressed && pressed.get() == target) dispatch(EventType::Click, target, pointer_);
      break;
    }
  }
  drainPosted();
}

Cursor Runtime::cursor() const {
  if (pointerHidden_) return Cursor::Hidden;
  for (const auto& w : hoverChain_)
    if (auto n = w.lock(); n && n->showsHand() && n->onStage()) return Cursor::Hand;
  return Cursor::Arrow;
}

void Runtime::hidePointer() {
  if (pointerHidden_) return;
  pointerHidden_ = true;
  if (services_.observer) services_.observer->pointerVisibilityChanged(true);
}

void Runtime::showPointer() {
  if (!pointerHidden_) return;
  pointerHidden_ = false;
  if (services_.observer) services_.observer->pointerVisibilityChanged(false);
}

void Runtime::startDrag(const DisplayObjectPtr& node) {
  stopDrag();
  if (!node) return;
  const Clip* parent = node->parent();
  const Point local = parent ? parent->globalToLocal(pointer_) : pointer_;
  drag_.node = node;
  drag_.offset = Point{node->x() - local.x, node->y() - local.y};
}

void Runtime::stopDrag() { drag_ = {}; }

void Runtime::trace(std::string_view line) {
  if (services_.log) services_.log->write(line);
}

void Runtime::openUrl(const std::string& url) {
  if (services_.urlOpener) services_.urlOpener->open(url);
}

std::string Runtime::domain() const { return services_.domain ? services_.domain() : std::string("localhost"); }

std::shared_ptr<Sound> Runtime::sound(const std::string& name) {
  auto& s = sounds_[name];
  if (!s) s = std::make_shared<Sound>(this, name);
  return s;
}

Bitmap Runtime::renderToBitmap(const DisplayObject& node, int width, int height, double scale) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (services_.renderer) return services_.renderer->render(node, width, height, scale);
  Bitmap b(width, height);
  std::fill(b.rgba.begin(), b.rgba.end(), std::uint8_t{255});
  return b;
}

Result<std::vector<std::uint8_t>> Runtime::encodePng(const Bitmap& bitmap) {
  if (!services_.png) return Error{"no PNG encoder"};
  return services_.png->encode(bitmap);
}

void Runtime::saveFile(std::vector<std::uint8_t> bytes, std::string suggestedName,
                       std::shared_ptr<const void> keepAlive, std::function<void()> onSaved) {
  if (!services_.saveDialog) return;
  services_.saveDialog->save(std::move(bytes), std::move(suggestedName),
                             [this, keepAlive = std::move(keepAlive), onSaved = std::move(onSaved)]() {
                               post([keepAlive, onSaved] { onSaved(); });
                             });
}

void Runtime::render(Painter& painter) const {
  if (root_) root_->paintPlaced(painter);
}

void Runtime::renderRegion(Painter& painter, const Rect& region) const {
  const Matrix stage;
  if (root_) root_->paintPlaced(painter, &stage, &region);
}

void Runtime::renderNode(const DisplayObject& node, Painter& painter) { node.paint(painter); }

}  // namespace rt
