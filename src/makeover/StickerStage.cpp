#include "makeover/StickerStage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "makeover/StickerReturn.h"
#include "runtime/Runtime.h"

namespace {

constexpr int kTools = 5;

// Grow and shrink add to the scale rather than multiply, so ten shrinks from
// natural size reach zero and further ones mirror the item.
constexpr double kScaleStep = 0.1;
// Added per click, so three turns one way and one back leave a net 30.
constexpr double kTurnStep = 15;

// Whole values print without a decimal part, 412.0 as "412", and others with up to ten significant
// digits, 12.5 as "12.5". The 1e15 limit keeps the integer conversion in range; infinities and NaN
// fall through to snprintf.
std::string formatCoordinate(double v) {
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// One run of the sticker stage. Every handler on the tool buttons and the
// palette holds it; the handlers on placed items reach it weakly, since the
// stage holds them in turn (one routine each, shared by all placed items).
class StickerStage : public std::enable_shared_from_this<StickerStage> {
 public:
  explicit StickerStage(rt::Clip& clip);
  void GameLevel_9();

 private:
  void createTBtns();
  void placeBiscuits();
  void createNewInstance(const std::string& symbol);
  void onMDown(rt::Event& e);
  void onMDown1(rt::Event& e);
  void onClick(rt::Event& e);
  void onMUp1(rt::Event& e);
  void onBtnClick(rt::Event& e);
  void selectByName(const std::string& name);
  rt::Rect restingArea() const;
  void bringPlacedOntoPicture() const;
  rt::Runtime& runtime() const { return *runtime_; }

  rt::Runtime* runtime_;
  // Weak because the clip's children hold handlers that hold this run; a strong pointer back would
  // close a cycle and keep them all alive.
  std::weak_ptr<rt::Clip> clip_;
  int totalBiscuits = 0;
  std::vector<std::string> BClass;
  int counter = 0;
  std::weak_ptr<rt::DisplayObject> selectedMc;
  std::weak_ptr<rt::Clip> canvas_;
  rt::HandlerPtr onMDown1_, onClick_, onMUp1_;
};

StickerStage::StickerStage(rt::Clip& clip)
    : runtime_(&clip.runtime()), clip_(std::static_pointer_cast<rt::Clip>(clip.shared_from_this())) {}

void StickerStage::GameLevel_9() {
  auto clip = clip_.lock();
  auto self = shared_from_this();
  if (auto next = clip->findElement<rt::DisplayObject>("Next_btn")) {
    // Weak: the button is the clip's own child, and the clip's children
    // hold this stage.
    std::weak_ptr<rt::Clip> weakClip = clip;
    std::weak_ptr<StickerStage> weakStage = self;
    next->addEventListener(rt::EventType::Click, rt::makeHandler([weakClip, weakStage](rt::Event&) {
                             auto c = weakClip.lock();
                             if (!c) return;
                             c->gotoAndStop(10);
                             if (auto stage = weakStage.lock()) stage->bringPlacedOntoPicture();
                           }));
  }

  totalBiscuits = 20;
  BClass.clear();
  for (int i = 1; i <= totalBiscuits; ++i) BClass.push_back("b_mc" + std::to_string(i));
  counter = 0;
  selectedMc.reset();

  std::weak_ptr<StickerStage> weak = self;
  auto relay = [weak](void (StickerStage::*fn)(rt::Event&)) {
    return rt::makeHandler([weak, fn](rt::Event& e) {
      if (auto s = weak.lock()) (s.get()->*fn)(e);
    });
  };
  onMDown1_ = relay(&StickerStage::onMDown1);
  onClick_ = relay(&StickerStage::onClick);
  onMUp1_ = relay(&StickerStage::onMUp1);

  createTBtns();
  auto canvas = runtime().createAs<rt::Clip>("Convs_Mc");
  assert(canvas && "the library check guarantees Convs_Mc");
  if (!canvas) return;
  clip->addChild(canvas);
  canvas_ = canvas;
  placeBiscuits();
}

void StickerStage::createTBtns() {
  auto clip = clip_.lock();
  auto onBtnClick = rt::makeHandler([self = shared_from_this()](rt::Event& e) { self->onBtnClick(e); });
  for (int i = 0; i < kTools; ++i) {
    auto btn = runtime().create("tBtns");
    assert(btn && "the library check guarantees tBtns");
    if (!btn) return;
    btn->setPosition(toolPlace(i));
    clip->addChild(btn);
    btn->setName("tBtns" + std::to_string(i));
    btn->addEventListener(rt::EventType::Click, onBtnClick);
    if (auto asClip = std::dynamic_pointer_cast<rt::Clip>(btn)) asClip->setButtonMode(true);
  }
}

void StickerStage::placeBiscuits() {
  auto clip = clip_.lock();
  auto onMDown = rt::makeHandler([self = shared_from_this()](rt::Event& e) { self->onMDown(e); });
  for (int i = 0; i < totalBiscuits; ++i) {
    auto item = runtime().create(BClass[static_cast<size_t>(i)]);
    assert(item && "the library check guarantees the decoration items");
    if (!item) continue;
    clip->addChild(item);
    item->setName(BClass[static_cast<size_t>(i)]);
    item->setPosition(palettePlace(i));
    item->addEventListener(rt::EventType::Press, onMDown);
  }
}

void StickerStage::onMDown(rt::Event& e) { createNewInstance(e.currentTarget->name()); }

void StickerStage::createNewInstance(const std::string& symbol) {
  auto clip = clip_.lock();
  auto canvas = canvas_.lock();
  if (!clip || !canvas) return;
  auto item = runtime().create(symbol);
  if (!item) return;
  canvas->addChild(item);
  // The number is the copy's identity for selectByName. It only rises during a run, and hidden
  // copies stay on the canvas, so no two share a name.
  item->setName(std::to_string(counter));
  // The point is in the clip's coordinates although the copy is the canvas's child, so the canvas
  // must stay unmoved and unscaled within the clip.
  item->setPosition(clip->globalToLocal(runtime().pointer()));
  selectedMc = item;
  runtime().startDrag(item);
  item->addEventListener(rt::EventType::Press, onMDown1_);
  item->addEventListener(rt::EventType::Click, onClick_);
  item->addEventListener(rt::EventType::Release, onMUp1_);
  ++counter;
}

// Picks up a placed copy again. The first copy made from b_mc3 traces as "e.currentTarget[object
// b_mc3 0]".
void StickerStage::onMDown1(rt::Event& e) {
  rt::DisplayObject& item = *e.currentTarget;
  runtime().trace("e.currentTarget[object " + item.symbolName() + " " + item.name() + "]");
  runtime().startDrag(item.shared_from_this());
}

void StickerStage::onMUp1(rt::Event& e) {
  auto canvas = canvas_.lock();
  if (!canvas) return;
  rt::DisplayObject* dragged = runtime().dragging();
  auto draggedItem = dragged ? dragged->shared_from_this() : nullptr;
  runtime().stopDrag();
  auto released = e.currentTarget->shared_from_this();
  canvas->addChild(released);
  selectByName(e.currentTarget->name());
  const rt::Point stage = runtime().pointer();
  const rt::Point p = canvas->globalToLocal({std::trunc(stage.x), std::trunc(stage.y)});
  runtime().trace(formatCoordinate(p.x) + " " + formatCoordinate(p.y));
  // What was let go off the picture comes back onto it: the item that was
  // dragged, and the one released on, which lies under the pointer too.
  const rt::Rect area = restingArea();
  if (draggedItem && draggedItem->parent() == canvas.get()) StickerReturn::start(draggedItem, area);
  if (released != draggedItem) StickerReturn::start(released, area);
}

// The part of the stage the saved picture shows of the clip's own art. The
// picture is drawn from the clip's origin and is as large as everything on
// the clip measures, placed items included: an item above or left of the art
// would make it larger (and show the strip the art leaves bare), one below
// or right of the picture's edge would be cut off. The finish stage's art
// leaves a strip bare above the picture and keeps its dock below it.
rt::Rect StickerStage::restingArea() const {
  const rt::Rect onStage = rt::Rect::ltrb(0, 0, runtime().library().width(), runtime().library().height());
  auto clip = clip_.lock();
  auto canvas = canvas_.lock();
  if (!clip) return onStage;
  rt::Rect art;
  for (size_t i = 0; i < clip->numChildren(); ++i)
    if (clip->childAt(i) != canvas && !clip->overPicture(i)) art.include(clip->childAt(i)->placedBounds());
  if (art.empty()) return onStage;
  const rt::Rect shown = art.intersected(rt::Rect::ltrb(0, 0, art.width(), art.height()));
  if (shown.empty()) return onStage;
  const rt::Point a = clip->localToGlobal({shown.left, shown.top});
  const rt::Point b = clip->localToGlobal({shown.right, shown.bottom});
  const rt::Rect area = rt::Rect::ltrb(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y))
                            .intersected(onStage);
  return area.empty() ? onStage : area;
}

// The finish stage frames the picture tighter than the sticker stage's art
// does: what was left where the picture will not show glides onto it.
void StickerStage::bringPlacedOntoPicture() const {
  auto canvas = canvas_.lock();
  if (!canvas) return;
  const rt::Rect area = restingArea();
  for (const rt::DisplayObjectPtr& item : canvas->children()) StickerReturn::start(item, area);
}

void StickerStage::onClick(rt::Event& e) { selectByName(e.currentTarget->name()); }

void StickerStage::selectByName(const std::string& name) {
  if (auto canvas = canvas_.lock()) selectedMc = canvas->childByName(name);
}

void StickerStage::onBtnClick(rt::Event& e) {
  auto item = selectedMc.lock();
  // With nothing selected yet, or the selected item gone, the tools do nothing.
  if (!item) return;
  const std::string& tool = e.currentTarget->name();
  if (tool == "tBtns0") {
    item->setScaleX(item->scaleX() + kScaleStep);
    item->setScaleY(item->scaleY() + kScaleStep);
  } else if (tool == "tBtns1") {
    item->setScaleX(item->scaleX() - kScaleStep);
    item->setScaleY(item->scaleY() - kScaleStep);
  } else if (tool == "tBtns2") {
    item->setRotation(item->rotation() + kTurnStep);
  } else if (tool == "tBtns3") {
    item->setRotation(item->rotation() - kTurnStep);
  } else if (tool == "tBtns4") {
    // Hidden, not removed: the item remains on the canvas and stays selected, so later tool clicks
    // still change it unseen.
    item->setVisible(false);
  }
}

}  // namespace

rt::Point palettePlace(int i) {
  // 54 px apart each way; the columns centre on the palette's panel
  constexpr double kPitch = 54, kCentreX = 675, kTopY = 76;
  const int row = i / 3, col = i % 3;
  const int inRow = row == 6 ? 2 : 3;
  return {kCentreX + kPitch * (col - (inRow - 1) / 2.0), kTopY + kPitch * row};
}

rt::Point toolPlace(int i) { return {52.0 * i + 338, 478}; }

// The local pointer ends with this function; from then on the run lives only through the handlers
// that GameLevel_9 attached.
void startStickerStage(rt::Clip& clip) {
  auto run = std::make_shared<StickerStage>(clip);
  run->GameLevel_9();
}

void requireStickerSymbols(rt::ClassRegistry& registry) {
  registry.requireSymbol("tBtns", rt::SymbolKind::Clip);
  registry.requireSymbol("Convs_Mc", rt::SymbolKind::Clip);
  // The count must match totalBiscuits, since the palette creates b_mc1 to b_mc20 by name.
  for (int i = 1; i <= 20; ++i) registry.requireSymbol("b_mc" + std::to_string(i), rt::SymbolKind::Clip);
}

rt::ElementRequirement stickerStageElement() { return {"Next_btn", {9}, rt::ElementKind::Button}; }
