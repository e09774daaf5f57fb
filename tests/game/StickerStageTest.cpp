/*
 * Runs the sticker stage in a small host clip on a fixture library, with raw pointer input and
 * single ticks in place of the full game. A press on a palette item adds a copy to the canvas and
 * drags it; a release that reaches an item ends the drag, selects that item and logs the pointer's
 * position, and the tools then change the selected item. Copies are named "0", "1" and so on in
 * the order they were made, which is how the tests find them. Results are read from the canvas
 * children, the runtime's current drag and the log. An item let go off the picture needs further
 * ticks to come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "makeover/StickerStage.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"

namespace {

// Shared by the fixture and the runtime's services. It is not emptied by openStage, so counts
// cover the whole test.
class RecordingLog : public rt::DebugLog {
 public:
  // Stores a copy, as a string_view does not own the text it points to.
  void write(std::string_view line) override { lines.emplace_back(line); }
  // Counts by prefix, so "e.currentTarget" finds the press lines whatever item they name.
  long count(std::string_view prefix) const {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
  }
  std::vector<std::string> lines;
};

// Stands in the makeover clip's place for frames 9 and 10.
class StickerHost : public rt::Clip {
 public:
  explicit StickerHost(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(9, [this] {
      stop();
      startStickerStage(*this);
    });
    // Sets nothing up and only leaves a trace: whatever works on frame 10 was put there by frame
    // 9.
    addFrameScript(10, [this] {
      stop();
      runtime().trace("enter 10");
    });
  }
};

struct Spot {
  double x, y;
};

// Palette and tool places as the stage sets them, b_mc1 and tBtns0 first.
const std::vector<Spot> kPalette = [] {
  std::vector<Spot> out;
  for (int i = 0; i < 20; ++i) out.push_back({palettePlace(i).x, palettePlace(i).y});
  return out;
}();
// The values index kTool and follow the order of toolPlace, so Grow is 0 and Hide is 4. Reordering
// them would make useTool click the wrong tool.
enum Tool { Grow, Shrink, Turn, TurnBack, Hide };
const std::vector<Spot> kTool = [] {
  std::vector<Spot> out;
  for (int i = 0; i < 5; ++i) out.push_back({toolPlace(i).x, toolPlace(i).y});
  return out;
}();
// A point on the fixture's Next_btn, clicked by place like everything else here.
constexpr Spot kNext{700, 548};

class StickerStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host class and the symbols the stage needs are registered first, because the library is
    // loaded against this registry.
    registry_.add<StickerHost>("StickerHost", 10, 10, {stickerStageElement()});
    requireStickerSymbols(registry_);
    auto lib = rt::Library::load(MAKEOVER_FIXTURES "/sticker", registry_);
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check the
    // runtime again.
    ASSERT_TRUE(lib.ok()) << lib.error();
    rt::Services services;
    services.log = log_;
    runtime_ = std::make_unique<rt::Runtime>(lib.value(), registry_, services);
    runtime_->start();
    openStage();
  }

  // A fresh host entering frame 9, in place of any earlier one.
  void openStage() {
    // Without this a second stage would lie over the first, and the old one could still take
    // clicks. On the first call there is no host yet.
    if (host_) runtime_->root()->removeChild(host_.get());
    host_ = runtime_->createAs<rt::Clip>("StickerHost");
    ASSERT_TRUE(host_);
    runtime_->root()->addChild(host_);
    // The tests look at the palette right after this with no tick between, so they rely on the
    // frame script having run when the call returns.
    host_->gotoAndStop(9);
  }

  // Looked up afresh on each call, so it follows host_ when openStage replaces it. It gives null
  // if the stage was not set up, and placedNames and placed do not check for that.
  std::shared_ptr<rt::Clip> canvas() {
    for (const auto& c : host_->children())
      if (c->symbolName() == "Convs_Mc") return std::dynamic_pointer_cast<rt::Clip>(c);
    return nullptr;
  }
  // Children run from bottom to top, so the order of the names is also the stacking order and the
  // last name is the item on top.
  std::vector<std::string> placedNames() {
    std::vector<std::string> names;
    for (const auto& c : canvas()->children()) names.push_back(c->name());
    return names;
  }
  // The name must exist on the canvas, as the result is dereferenced at once.
  rt::DisplayObject& placed(const std::string& name) { return *canvas()->childByName(name); }

  void move(Spot s) { runtime_->handle({rt::PointerInput::Kind::Move, {s.x, s.y}}); }
  void press(Spot s) {
    // Moves first, so the press comes from a pointer that is already over the spot.
    move(s);
    runtime_->handle({rt::PointerInput::Kind::Press, {s.x, s.y}});
  }
  void release(Spot s) {
    // The move carries a dragged item to the spot before the button goes up.
    move(s);
    runtime_->handle({rt::PointerInput::Kind::Release, {s.x, s.y}});
  }
  void click(Spot s) {
    press(s);
    release(s);
  }
  // Drags a new copy of palette item `index` (0-based) to `at` and lets go.
  void place(int index, Spot at) {
    // The spot must be clear of the palette and the tools' own work: the palette lies above the
    // canvas, so a release over it would not reach the new item and the drag would go on.
    press(kPalette[index]);
    release(at);
  }
  void useTool(Tool t, int times = 1) {
    for (int i = 0; i < times; ++i) click(kTool[t]);
  }

  // Members are destroyed in reverse order: the host first, then the runtime, and the registry
  // last.
  rt::ClassRegistry registry_;
  std::shared_ptr<RecordingLog> log_ = std::make_shared<RecordingLog>();
  std::unique_ptr<rt::Runtime> runtime_;
  std::shared_ptr<rt::Clip> host_;
};

TEST_F(StickerStageTest, SetUpStacksToolsThenCanvasThenPaletteOnTopOfTheClip) {
  // Index 0 is the background, 1 Next_btn, 2 to 6 the tools, 7 the canvas and 8 to 27 the palette,
  // 28 children in all.
  const auto& kids = host_->children();
  ASSERT_EQ(kids.size(), 2u + 5 + 1 + 20) << "background, Next_btn, tools, canvas, palette";
  EXPECT_EQ(kids[1]->name(), "Next_btn");
  for (int i = 0; i < 5; ++i) {
    const auto& t = kids[static_cast<size_t>(2 + i)];
    EXPECT_EQ(t->name(), "tBtns" + std::to_string(i));
    EXPECT_EQ(t->symbolName(), "tBtns");
    EXPECT_EQ(t->x(), kTool[i].x);
    EXPECT_EQ(t->y(), kTool[i].y);
    EXPECT_TRUE(t->showsHand());
  }
  const auto& c = kids[7];
  EXPECT_EQ(c->symbolName(), "Convs_Mc");
  // With an identity matrix, item positions on the canvas can be compared directly with pointer
  // positions.
  EXPECT_EQ(c->localMatrix(), rt::Matrix{});
  for (int i = 0; i < 20; ++i) {
    const auto& p = kids[static_cast<size_t>(8 + i)];
    const std::string symbol = "b_mc" + std::to_string(i + 1);
    EXPECT_EQ(p->name(), symbol);
    EXPECT_EQ(p->symbolName(), symbol);
    EXPECT_EQ(p->x(), kPalette[i].x) << symbol;
    EXPECT_EQ(p->y(), kPalette[i].y) << symbol;
  }
  EXPECT_TRUE(placedNames().empty());
}

TEST_F(StickerStageTest, EveryPressOnAPaletteItemMakesANewItemOnTopThatFollowsThePointer) {
  const Spot item7 = kPalette[6];
  auto palette7 = host_->childByName("b_mc7");
  // Remembered to show later that pressing a palette item does not restack it.
  const int paletteIndex = host_->childIndex(palette7.get());
  for (int n = 0; n < 3; ++n) {
    press(item7);
    release(item7);  // over the palette: the release never reaches the new item
  }
  EXPECT_EQ(placedNames(), (std::vector<std::string>{"0", "1", "2"}));
  for (const auto& c : canvas()->children()) {
    EXPECT_EQ(c->symbolName(), "b_mc7");
    EXPECT_EQ(c->x(), item7.x);
    EXPECT_EQ(c->y(), item7.y);
  }
  // The third item is still being dragged although the button is up, because the palette item
  // above it took the release.
  EXPECT_EQ(runtime_->dragging(), &placed("2"));
  EXPECT_EQ(host_->childIndex(palette7.get()), paletteIndex);
  EXPECT_EQ(palette7->x(), item7.x);
  EXPECT_EQ(palette7->y(), item7.y);
  // No placed item saw a press either; the palette took all three.
  EXPECT_EQ(log_->count("e.currentTarget"), 0);

  move({300.7, 299.2});
  EXPECT_EQ(placed("2").x(), 300.7) << "origin under the pointer";
  EXPECT_EQ(placed("1").x(), item7.x) << "the earlier drag ended with the new one";
  release({300.7, 299.2});
  EXPECT_EQ(runtime_->dragging(), nullptr);
  ASSERT_FALSE(log_->lines.empty());
  // The log shows whole numbers, cut off and not rounded: 300.7 becomes 300, while the item itself
  // keeps 300.7.
  EXPECT_EQ(log_->lines.back(), "300 299");
}

TEST_F(StickerStageTest, ToolsStepTheSelectedItemAdditively) {
  struct Case {
    const char* what;
    Tool tool;
    int clicks;
    double scale, rotation;
    bool visible;
  };
  // Steps are added, not multiplied: three grows give 1 + 3 * 0.1 = 1.3, where factors of 1.1
  // would give 1.331. Twelve shrinks pass zero to 1 - 1.2 = -0.2, and 24 turns of 15 degrees stay
  // at 360 without wrapping to 0. Two clicks on Hide leave the item hidden, so it is no toggle.
  const Case cases[] = {
      {"grow", Grow, 3, 1.3, 0, true},
      {"ten shrinks reach nothing", Shrink, 10, 0, 0, true},
      {"further shrinks mirror", Shrink, 12, -0.2, 0, true},
      {"24 turns make a full turn", Turn, 24, 1, 360, true},
      {"turn back", TurnBack, 3, 1, -45, true},
      {"hide", Hide, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new canvas, so its item is again "0" with scale 1 and no rotation.
    openStage();
    place(0, {300, 300});
    useTool(c.tool, c.clicks);
    auto& item = placed("0");
    EXPECT_NEAR(item.scaleX(), c.scale, 1e-9);
    EXPECT_NEAR(item.scaleY(), c.scale, 1e-9);
    EXPECT_NEAR(item.rotation(), c.rotation, 1e-9);
    EXPECT_EQ(item.visible(), c.visible);
    EXPECT_EQ(item.x(), 300);
    EXPECT_EQ(item.y(), 300);
  }
}

TEST_F(StickerStageTest, AHiddenItemStaysSelectedAndTakesNoMorePointerEvents) {
  place(0, {300, 300});
  useTool(Hide);
  useTool(Grow);
  EXPECT_NEAR(placed("0").scaleX(), 1.1, 1e-9) << "still selected, changed unseen";
  // Aimed at the place of the hidden item. It must neither log a press nor start a drag, and it
  // must not clear the selection, which the next Grow proves.
  click({300, 300});
  EXPECT_EQ(log_->count("e.currentTarget"), 0);
  EXPECT_EQ(runtime_->dragging(), nullptr);
  useTool(Grow);
  EXPECT_NEAR(placed("0").scaleX(), 1.2, 1e-9);
}

TEST_F(StickerStageTest, ReleaseOverAnUpperItemEndsTheDragAndSelectsThatItem) {
  place(0, {200, 200});
  place(1, {300, 300});
  ASSERT_EQ(placedNames(), (std::vector<std::string>{"0", "1"}));

  // The press is 3 right of and 4 below the item's origin, so with the pointer at (290, 300) the
  // item stands at (287, 296). That pointer is 10 px from the origin of item "1", within its 15 px
  // radius, so the upper item takes the release.
  press({203, 204});
  EXPECT_EQ(log_->lines.back(), "e.currentTarget[object b_mc1 0]");
  EXPECT_EQ(placedNames(), (std::vector<std::string>{"0", "1"})) << "a press does not restack";
  move({290, 300});
  EXPECT_EQ(placed("0").x(), 287) << "the drag keeps the offset of the press";
  EXPECT_EQ(placed("0").y(), 296);
  release({290, 300});
  EXPECT_EQ(runtime_->dragging(), nullptr);
  EXPECT_EQ(log_->lines.back(), "290 300");
  EXPECT_EQ(placedNames(), (std::vector<std::string>{"0", "1"})) << "the upper item took the release";
  // Nothing follows the pointer any more, although the dragged item did not get the release
  // itself.
  move({100, 100});
  EXPECT_EQ(placed("0").x(), 287);

  useTool(Grow);
  EXPECT_NEAR(placed("1").scaleX(), 1.1, 1e-9);
  EXPECT_NEAR(placed("0").scaleX(), 1.0, 1e-9);

  // A click on the part of the lower one that the upper one leaves free
  // brings it up and selects it, without moving it.
  click({275, 296});
  EXPECT_EQ(placedNames(), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(placed("0").x(), 287);
  useTool(Turn);
  EXPECT_NEAR(placed("0").rotation(), 15, 1e-9);
  EXPECT_NEAR(placed("1").rotation(), 0, 1e-9);
}

TEST_F(StickerStageTest, ToolsDoNothingBeforeTheFirstPlacement) {
  // With nothing selected, no tool may fall back on some other object, so the tools, canvas and
  // palette are checked as well as the empty canvas.
  for (Tool t : {Grow, Shrink, Turn, TurnBack, Hide}) useTool(t, 2);
  EXPECT_TRUE(placedNames().empty());
  for (const auto& c : host_->children()) {
    EXPECT_TRUE(c->visible()) << c->name();
    EXPECT_EQ(c->scaleX(), 1) << c->name();
    EXPECT_EQ(c->rotation(), 0) << c->name();
  }
}

TEST_F(StickerStageTest, NextLeadsToFrame10WhereEverythingKeepsWorking) {
  place(2, {250, 250});
  click(kNext);
  EXPECT_EQ(host_->currentFrame(), 10);
  EXPECT_EQ(log_->count("enter 10"), 1);
  // Next_btn belongs to the frame and goes with it; the canvas, palette and tools stay.
  EXPECT_EQ(host_->findElement<rt::DisplayObject>("Next_btn"), nullptr);

  place(4, {400, 200});
  EXPECT_EQ(placedNames(), (std::vector<std::string>{"0", "1"}));
  useTool(Shrink);
  EXPECT_NEAR(placed("1").scaleX(), 0.9, 1e-9);
  // An item placed on frame 9 can still be dragged, and its release brings it above the one placed
  // on frame 10.
  press({250, 250});
  move({150, 350});
  release({150, 350});
  EXPECT_EQ(placed("0").x(), 150);
  EXPECT_EQ(placedNames(), (std::vector<std::string>{"1", "0"}));
}

// The rest place is worked out on each axis alone: on the 800 by 600 stage x is held within 15 to
// 785 and y within 15 to 585. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Drop {
  Spot at;    // where the item is let go
  Spot rest;  // where it comes to rest: all of its 15 px radius on the stage
  const char* name;
};

class StickerReturnTest : public StickerStageTest, public ::testing::WithParamInterface<Drop> {
 protected:
  // Advances by exactly one tick.
  void tick() { runtime_->advance(runtime_->nextTickTime()); }
};

// An item let go off the picture glides back over a few ticks; the release
// itself is answered as before, with the pointer's position.
TEST_P(StickerReturnTest, AnItemLetGoOffTheStageGlidesBackOntoIt) {
  const Drop d = GetParam();
  press(kPalette[0]);
  move(d.at);
  EXPECT_EQ(placed("0").x(), d.at.x) << "dragging follows the pointer anywhere";
  EXPECT_EQ(placed("0").y(), d.at.y);
  release(d.at);
  EXPECT_EQ(log_->lines.back(),
            std::to_string(static_cast<int>(d.at.x)) + " " + std::to_string(static_cast<int>(d.at.y)));
  EXPECT_EQ(placed("0").x(), d.at.x) << "the glide starts on the next tick";
  // False for the drop already on the stage, which must simply stay where it is.
  const bool moves = d.at.x != d.rest.x || d.at.y != d.rest.y;
  tick();
  const rt::DisplayObject& item = placed("0");
  if (moves) {
    const double gone = std::hypot(item.x() - d.at.x, item.y() - d.at.y);
    const double all = std::hypot(d.rest.x - d.at.x, d.rest.y - d.at.y);
    EXPECT_GT(gone, 0) << "it moves at once";
    EXPECT_LT(gone, all) << "and glides rather than jumps";
  }
  // With the tick above this makes nine, the time within which a glide must be over. It must end
  // exactly on the rest place, not just near it.
  for (int i = 0; i < 8; ++i) tick();
  EXPECT_DOUBLE_EQ(item.x(), d.rest.x);
  EXPECT_DOUBLE_EQ(item.y(), d.rest.y);
  EXPECT_FALSE(item.hasEventListener(rt::EventType::Tick)) << "the glide is over";
}

INSTANTIATE_TEST_SUITE_P(Drops, StickerReturnTest,
                         ::testing::Values(Drop{{400, -150}, {400, 15}, "Above"}, Drop{{-200, 300}, {15, 300}, "Left"},
                                           Drop{{1000, 700}, {785, 585}, "RightAndBelow"},
                                           Drop{{795, 300}, {785, 300}, "PartlyOver"},
                                           Drop{{400, 300}, {400, 300}, "OnTheStage"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finish stage's art leaves a strip bare above the picture and the
// picture ends 50 px above the stage's foot: what lies there would grow the
// picture or be cut from it, so it comes onto the picture, on the way into
// the finish stage and when let go there.
TEST_F(StickerStageTest, OnTheFinishStageItemsComeOntoThePictureItFrames) {
  // Here the allowed heights differ by frame. At y 20 and 570 a 15 px radius still fits the 600 px
  // stage, but the finish picture runs from 50 to 550, so items are held within 65 to 535.
  const auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) runtime_->advance(runtime_->nextTickTime());
  };
  place(0, {400, 20});
  place(1, {300, 570});
  place(2, {250, 250});
  ticks(9);
  EXPECT_EQ(placed("0").y(), 20) << "whole on the sticker stage's art, it stays";
  EXPECT_EQ(placed("1").y(), 570);
  click(kNext);
  ASSERT_EQ(host_->currentFrame(), 10);
  ticks(9);
  const struct {
    const char* name;
    Spot rest;
  } rests[] = {{"0", {400, 65}}, {"1", {300, 535}}, {"2", {250, 250}}};
  for (const auto& r : rests) {
    EXPECT_DOUBLE_EQ(placed(r.name).x(), r.rest.x) << r.name;
    EXPECT_DOUBLE_EQ(placed(r.name).y(), r.rest.y) << r.name;
  }
  // Takes the item that was already in place, to show that the narrower range also holds for a
  // later release and not only on entering the frame.
  press({250, 250});
  release({250, -200});
  ticks(9);
  EXPECT_DOUBLE_EQ(placed("2").y(), 65) << "let go above the picture on the finish stage";
}

TEST_F(StickerStageTest, APressDuringTheGlideTakesTheItemBack) {
  place(0, {400, -150});
  runtime_->advance(runtime_->nextTickTime());
  const rt::DisplayObject& item = placed("0");
  const Spot on{item.x(), item.y()};
  ASSERT_LT(on.y, 0) << "still on its way";
  // Pressed right at the origin, so there is no offset and the item must stand exactly where the
  // pointer goes.
  press(on);
  move({-100, -100});
  // This tick would move the item if the old glide were still running.
  runtime_->advance(runtime_->nextTickTime());
  EXPECT_EQ(item.x(), -100) << "the drag wins; the glide gave up";
  EXPECT_EQ(item.y(), -100);
  release({-100, -100});
  for (int i = 0; i < 9; ++i) runtime_->advance(runtime_->nextTickTime());
  EXPECT_EQ(item.x(), 15) << "let go again, it comes back again";
  EXPECT_EQ(item.y(), 15);
}

}  // namespace
