/*
 * Builds a small JSON library, runs it through a World, moves time on by whole ticks and checks
 * which frames, children and log lines result. Two clip classes defined here trace from their
 * frame scripts, so the log shows the order in which actions ran. Tests that compare the log clear
 * it just before the step they measure, because starting the runtime and earlier calls can trace
 * too. A World is built inside the test, or inside the loop for table cases, so no clip state
 * carries over.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

using rtt::World;

// A clip that writes "<name>:<frame>" on each frame it shows.
class Recording : public rt::Clip {
 public:
  explicit Recording(const rt::ClipInit& init) : Clip(init) {
    // Frames count from 1, so the loop includes totalFrames(). The script copies f because it runs
    // after the loop has moved on.
    for (int f = 1; f <= totalFrames(); ++f)
      addFrameScript(f, [this, f] { runtime().trace(symbolName() + ":" + std::to_string(f)); });
  }
};

// Stops on every frame, as a paint zone does.
class Stopper : public rt::Clip {
 public:
  explicit Stopper(const rt::ClipInit& init) : Clip(init) {
    for (int f = 1; f <= totalFrames(); ++f)
      addFrameScript(f, [this, f] {
        // Stopping again on arrival makes one play() worth one step: from frame 1, play() and a
        // tick lead to frame 2, whose script stops the clip there.
        stop();
        runtime().trace("stopper:" + std::to_string(f));
      });
  }
};

// The names given here must match the "class" strings in the libraries below, which is how a
// symbol gets its C++ class.
rt::ClassRegistry classes() {
  rt::ClassRegistry r;
  r.add<Recording>("Recording");
  r.add<Stopper>("Stopper");
  return r;
}

// Two elements, rec and mover, share the symbol Rec, so a tick of the whole stage traces Rec
// twice. The empty key on frame 4 ends the span of late, which therefore covers frames 2 and 3.
const char* kLib = R"({
  "Rec": {"kind": "clip", "class": "Recording", "frames": 3, "layers": []},
  "Zone": {"kind": "clip", "class": "Stopper", "frames": 4, "layers": []},
  "Once": {"kind": "clip", "frames": 3, "loop": false, "layers": []},
  "Root": {"kind": "clip", "frames": 4, "layers": [
    {"name": "a", "keys": [{"frame": 1, "symbol": "Rec", "name": "rec"}]},
    {"name": "b", "keys": [{"frame": 1, "symbol": "Zone", "name": "zone"}]},
    {"name": "c", "keys": [{"frame": 1, "symbol": "Once", "name": "once"}]},
    {"name": "d", "keys": [{"frame": 2, "items": [{"rect": [0, 0, 10, 10], "fill": "#000"}], "name": "late"},
                            {"frame": 4, "empty": true}]},
    {"name": "e", "keys": [{"frame": 1, "symbol": "Rec", "name": "mover", "x": 0, "tween": true}, {"frame": 3, "x": 20}]}
  ]}
})";

TEST(Timeline, NewClipShowsFrameOneAndPlaysWrappingAtTheEnd) {
  World w(kLib, classes());
  auto rec = w.get("rec");
  EXPECT_EQ(rec->currentFrame(), 1);
  EXPECT_TRUE(rec->isPlaying());
  // Four ticks on a three-frame clip go past the end once: 1 to 2, 3, back to 1, then 2.
  const std::vector<int> expected = {2, 3, 1, 2};
  for (int f : expected) {
    w.ticks(1);
    EXPECT_EQ(rec->currentFrame(), f);
  }
}

TEST(Timeline, GoToShowsTheFrameAtOnceAndRunsItsAction) {
  World w(kLib, classes());
  auto rec = w.get("rec");
  w.log().clear();
  rec->gotoAndStop(3);
  EXPECT_EQ(rec->currentFrame(), 3);
  EXPECT_FALSE(rec->isPlaying());
  // Exactly one line shows that the jump ran the target frame's action once and did not touch
  // mover, which has the same symbol.
  ASSERT_EQ(w.log().size(), 1u);
  EXPECT_EQ(w.log()[0], "Rec:3");
  rec->gotoAndPlay(2);
  EXPECT_TRUE(rec->isPlaying());
  // The jump has already shown frame 2, so this tick moves on to 3.
  w.ticks(1);
  EXPECT_EQ(rec->currentFrame(), 3);
}

TEST(Timeline, PlayRequestsTakeEffectAtTheNextTick) {
  struct Case {
    const char* what;
    std::vector<std::string> calls;  // before one tick
    int frameAfterCalls;
    int frameAfterTick;
  };
  const std::vector<Case> cases = {
      {"one request, one step", {"play"}, 1, 2},
      {"many requests, one step", {"play", "play", "play"}, 1, 2},
      {"stop cancels a request", {"play", "stop"}, 1, 1},
      {"play after stop counts", {"play", "stop", "play"}, 1, 2},
      {"no request, no step", {}, 1, 1},
  };
  for (const auto& c : cases) {
    // A new World for each case puts the zone back on frame 1, stopped, with no request pending.
    World w(kLib, classes());
    auto zone = w.get("zone");
    ASSERT_FALSE(zone->isPlaying()) << "frame 1's action stops the zone";
    // Any word other than "play" counts as a stop, so a misspelt entry in the table would go
    // unnoticed.
    for (const auto& call : c.calls) call == "play" ? zone->play() : zone->stop();
    EXPECT_EQ(zone->currentFrame(), c.frameAfterCalls) << c.what;
    w.ticks(1);
    EXPECT_EQ(zone->currentFrame(), c.frameAfterTick) << c.what;
  }
}

TEST(Timeline, AStoppingClipOnItsLastFrameWrapsToFrameOne) {
  World w(kLib, classes());
  auto zone = w.get("zone");
  zone->gotoAndStop(4);
  // The request is made on frame 4 of 4, so the step has to wrap to 1, where that frame's script
  // stops the clip again.
  zone->play();
  w.ticks(1);
  EXPECT_EQ(zone->currentFrame(), 1);
  EXPECT_FALSE(zone->isPlaying());
}

TEST(Timeline, ANonLoopingClipStopsOnItsLastFrame) {
  World w(kLib, classes());
  auto once = w.get("once");
  // Two ticks reach frame 3; the other three show that the clip stays there instead of wrapping.
  w.ticks(5);
  EXPECT_EQ(once->currentFrame(), 3);
  EXPECT_FALSE(once->isPlaying());
}

TEST(Timeline, WithinATickFramesAdvanceThenTickRoutinesThenFrameActions) {
  World w(kLib, classes());
  auto zone = w.get("zone");
  auto rec = w.get("rec");
  auto watcher = rt::makeHandler([&](rt::Event&) {
    w.rt().trace("tick sees zone on " + std::to_string(zone->currentFrame()) + ", rec on " +
                 std::to_string(rec->currentFrame()));
  });
  zone->addEventListener(rt::EventType::Tick, watcher);
  zone->play();
  // Cleared after play() and before the tick, so the comparison covers that one tick alone.
  w.log().clear();
  w.ticks(1);
  // Both clips are on their new frames before the routine; their actions come after it.
  const std::vector<std::string> expected = {"tick sees zone on 2, rec on 2", "Rec:2", "stopper:2", "Rec:2"};
  EXPECT_EQ(w.log(), expected);
}

TEST(Timeline, ElementsLiveWhileTheirFramesShowAndStayTheSameObject) {
  World w(kLib, classes());
  EXPECT_EQ(w.get("late"), nullptr);
  w.root()->gotoAndStop(2);
  auto late = w.root()->childByName("late");
  ASSERT_TRUE(late);
  w.root()->gotoAndStop(3);
  EXPECT_EQ(w.root()->childByName("late"), late) << "same object across its span";
  w.root()->gotoAndStop(4);
  EXPECT_EQ(w.root()->childByName("late"), nullptr);
  // Frame 4 ended the span, so coming back to frame 2 starts another one.
  w.root()->gotoAndStop(2);
  EXPECT_NE(w.root()->childByName("late"), late) << "a new span is a new object";
}

TEST(Timeline, CodeAddedChildrenStayAcrossFramesAndAddingAgainMovesToTheTop) {
  World w(kLib, classes());
  auto a = w.rt().create("Once");
  auto b = w.rt().create("Once");
  w.root()->addChild(a);
  w.root()->addChild(b);
  EXPECT_EQ(w.root()->childIndex(b.get()), static_cast<int>(w.root()->numChildren()) - 1);
  // The order was a, b; adding a again must lift it over b without leaving a second entry behind.
  w.root()->addChild(a);
  EXPECT_EQ(w.root()->childIndex(a.get()), static_cast<int>(w.root()->numChildren()) - 1);
  // Frame 2 brings in late, so the top index rises, and a has to rise with it to stay on top.
  w.root()->gotoAndStop(2);
  EXPECT_EQ(a->parent(), w.root().get());
  EXPECT_EQ(w.root()->childIndex(a.get()), static_cast<int>(w.root()->numChildren()) - 1)
      << "timeline elements that a frame brings go below code-added children";
}

TEST(Timeline, TweensSetOnlyWhatTheyChangeSoCodeValuesStay) {
  World w(kLib, classes());
  auto mover = w.get("mover");
  mover->setY(77);
  w.root()->gotoAndStop(2);
  // The tween runs from x 0 on frame 1 to 20 on frame 3, so frame 2 lies halfway, at 10.
  EXPECT_DOUBLE_EQ(mover->x(), 10);
  EXPECT_DOUBLE_EQ(mover->y(), 77) << "the timeline never changes y, so the code's value stays";
}

TEST(Timeline, FrameActionsOfNewElementsRunBeforeTheFrameAction) {
  rt::ClassRegistry r = classes();
  const char* lib = R"({
    "Rec": {"kind": "clip", "class": "Recording", "frames": 3, "layers": []},
    "Host": {"kind": "clip", "class": "Recording", "frames": 2, "layers": [
      {"name": "a", "keys": [{"frame": 2, "symbol": "Rec", "name": "child"}]}]},
    "Root": {"kind": "clip", "frames": 1, "layers": [{"name": "a", "keys": [{"frame": 1, "symbol": "Host", "name": "host"}]}]}
  })";
  World w(lib, r);
  auto host = w.get("host");
  host->stop();
  w.log().clear();
  // Frame 2 of Host creates child, which shows its own frame 1. Its action has to come first, so
  // that the host's action finds the child already set up.
  host->gotoAndStop(2);
  const std::vector<std::string> expected = {"Rec:1", "Host:2"};
  EXPECT_EQ(w.log(), expected);
}

}  // namespace

namespace {

TEST(Timeline, AClipStopsOnTheFramesTheLibraryMarks) {
  World w(R"({
    "Toggle": {"kind": "clip", "frames": 4, "stopOn": [1, 3], "layers": []},
    "Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Toggle", "name": "t"}]}]}
  })");
  auto t = w.get("t");
  EXPECT_FALSE(t->isPlaying());
  // Frame 1 is marked, so the clip never starts and these ticks leave it in place.
  w.ticks(3);
  EXPECT_EQ(t->currentFrame(), 1);
  t->gotoAndPlay(2);
  // The first tick goes from 2 to the marked frame 3; the other two must not move it further.
  w.ticks(3);
  EXPECT_EQ(t->currentFrame(), 3);
}

}  // namespace
