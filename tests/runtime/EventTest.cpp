/*
 * Sends pointer input to a small scene and checks which elements hear of it, in which order and
 * with which target. Handlers from a shared recorder turn each event into a line of text, and the
 * tests compare these lines with what they expect. Cursor and dragging are checked on the same
 * scene, through the runtime's state and the elements' positions.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "runtime/Button.h"

namespace {

using rtt::World;

// Places the tests rely on: inner covers 110 to 210 both ways, since holder's 100 and its own 10
// add up. The ring is centred on (500, 300) with an outer radius of 50 and a hole of 25, cut out
// by the evenodd rule.
const char* kLib = R"({
  "Ring": {"kind": "shape", "items": [{"d": "M-50 0 A50 50 0 1 0 50 0 A50 50 0 1 0 -50 0 Z M-25 0 A25 25 0 1 1 25 0 A25 25 0 1 1 -25 0 Z", "rule": "evenodd", "fill": "#7C5CFF"}]},
  "Box": {"kind": "clip", "frames": 1, "layers": [{"name": "a", "keys": [{"frame": 1, "items": [{"rect": [0, 0, 100, 100], "fill": "#FFB347"}]}]}]},
  "Holder": {"kind": "clip", "frames": 1, "layers": [
    {"name": "a", "keys": [{"frame": 1, "symbol": "Box", "name": "inner", "x": 10, "y": 10}]}]},
  "Btn": {"kind": "button", "up": {"items": [{"rect": [0, 0, 60, 40], "fill": "#FF5C8A"}]}},
  "RingClip": {"kind": "clip", "frames": 1, "layers": [{"name": "a", "keys": [{"frame": 1, "symbol": "Ring"}]}]},
  "Root": {"kind": "clip", "frames": 1, "layers": [
    {"name": "a", "keys": [{"frame": 1, "symbol": "Holder", "name": "holder", "x": 100, "y": 100}]},
    {"name": "b", "keys": [{"frame": 1, "symbol": "RingClip", "name": "ring", "x": 500, "y": 300}]},
    {"name": "c", "keys": [{"frame": 1, "symbol": "Btn", "name": "btn", "x": 300, "y": 500}]},
    {"name": "d", "keys": [{"frame": 1, "symbol": "Box", "name": "hidden", "x": 600, "y": 500, "visible": false}]}
  ]}
})";

// Writes tag:current<target for each event. Its handlers point back at it, so it must be alive
// whenever an event is sent. Each make returns a new handler, even for a tag used before.
struct Recorder {
  std::vector<std::string> seen;
  rt::HandlerPtr make(const std::string& tag) {
    return rt::makeHandler(
        [this, tag](rt::Event& e) { seen.push_back(tag + ":" + e.currentTarget->name() + "<" + e.target->name()); });
  }
};

TEST(Events, PressReleaseAndClickBubbleFromTheInnermostElement) {
  World w(kLib);
  Recorder r;
  auto holder = w.get("holder");
  auto inner = holder->findElement<rt::Clip>("inner");
  for (auto [type, tag] : {std::pair{rt::EventType::Press, "press"},
                           {rt::EventType::Release, "release"},
                           {rt::EventType::Click, "click"}}) {
    inner->addEventListener(type, r.make(tag));
    holder->addEventListener(type, r.make(tag));
  }
  // The point lies in inner, so each of the three events reaches inner first and then holder, with
  // inner as the target both times.
  w.click(150, 150);
  const std::vector<std::string> expected = {"press:inner<inner",    "press:holder<inner", "release:inner<inner",
                                             "release:holder<inner", "click:inner<inner",  "click:holder<inner"};
  EXPECT_EQ(r.seen, expected);
}

TEST(Events, AClickNeedsPressAndReleaseOnTheSameElementButAReleaseCountsAlone) {
  World w(kLib);
  Recorder r;
  auto holder = w.get("holder");
  auto btn = w.get<rt::Button>("btn");
  holder->addEventListener(rt::EventType::Click, r.make("click"));
  holder->addEventListener(rt::EventType::Release, r.make("release"));
  w.move(320, 520);  // on the button
  w.press();
  w.move(150, 150);  // over the holder
  w.release();
  // The release is reported where the pointer is now, but no click follows, because the press was
  // on the button.
  const std::vector<std::string> expected = {"release:holder<inner"};
  EXPECT_EQ(r.seen, expected);
}

TEST(Events, HitTestsFollowTheDrawnArt) {
  World w(kLib);
  Recorder r;
  auto ring = w.get("ring");
  ring->addEventListener(rt::EventType::Click, r.make("click"));
  struct Case {
    double x, y;
    bool hits;
  };
  // Distances from the centre decide: 40 and 38 fall on the band, 0 is in the hole. The last point
  // is 40 off both ways, about 57 away, so it misses although it is inside the ring's bounding
  // box.
  const std::vector<Case> cases = {{540, 300, true}, {500, 300, false}, {500, 262, true}, {460, 260, false}};
  for (const auto& c : cases) {
    r.seen.clear();
    w.click(c.x, c.y);
    EXPECT_EQ(!r.seen.empty(), c.hits) << c.x << "," << c.y;
  }
}

TEST(Events, InvisibleElementsTakeNoPointerEvents) {
  World w(kLib);
  Recorder r;
  auto hidden = w.get("hidden");
  hidden->addEventListener(rt::EventType::Click, r.make("click"));
  // This point is inside the hidden box; the same click counts once the box is visible.
  w.click(650, 550);
  EXPECT_TRUE(r.seen.empty());
  hidden->setVisible(true);
  w.click(650, 550);
  EXPECT_EQ(r.seen.size(), 1u);
}

TEST(Events, AttachingTwiceKeepsOneAttachmentAndDetachingAnAbsentOneDoesNothing) {
  World w(kLib);
  Recorder r;
  auto holder = w.get("holder");
  auto h = r.make("click");
  holder->addEventListener(rt::EventType::Click, h);
  holder->addEventListener(rt::EventType::Click, h);
  // A fresh handler that was never attached; removing it must leave h in place, as the click below
  // shows.
  holder->removeEventListener(rt::EventType::Click, r.make("other"));
  w.click(150, 150);
  EXPECT_EQ(r.seen.size(), 1u);
  holder->removeEventListener(rt::EventType::Click, h);
  w.click(150, 150);
  EXPECT_EQ(r.seen.size(), 1u);
}

TEST(Events, EnterAndLeaveFollowThePointerAcrossNestedElements) {
  World w(kLib);
  Recorder r;
  auto holder = w.get("holder");
  auto inner = holder->findElement<rt::Clip>("inner");
  for (auto* el : {holder.get(), inner.get()}) {
    el->addEventListener(rt::EventType::Enter, r.make("enter"));
    el->addEventListener(rt::EventType::Leave, r.make("leave"));
  }
  w.move(150, 150);
  // Still inside inner, so this move must add neither an enter nor a leave.
  w.move(160, 160);
  w.move(20, 20);
  // The outer element is entered first and left last. Each is its own target, so holder does not
  // also hear inner's events.
  const std::vector<std::string> expected = {"enter:holder<holder", "enter:inner<inner", "leave:inner<inner",
                                             "leave:holder<holder"};
  EXPECT_EQ(r.seen, expected);
}

TEST(Events, HandCursorOverButtonsAndOverClipsMarkedAsButtons) {
  World w(kLib);
  w.move(320, 520);
  EXPECT_EQ(w.rt().cursor(), rt::Cursor::Hand) << "a button element shows the hand by itself";
  w.move(150, 150);
  EXPECT_EQ(w.rt().cursor(), rt::Cursor::Arrow) << "a clip with or without handlers shows no hand";
  w.get("holder")->setButtonMode(true);
  w.move(151, 151);
  EXPECT_EQ(w.rt().cursor(), rt::Cursor::Hand);
  w.rt().hidePointer();
  EXPECT_EQ(w.rt().cursor(), rt::Cursor::Hidden);
}

TEST(Events, ADraggedElementKeepsThePointersOffsetAndOnlyOneDrags) {
  World w(kLib);
  auto holder = w.get("holder");
  auto ring = w.get("ring");
  w.move(130, 140);
  w.rt().startDrag(holder);
  w.move(230, 340);
  // The pointer took hold 30 right of and 40 below holder's origin, so at (230, 340) holder stands
  // at (200, 300).
  EXPECT_DOUBLE_EQ(holder->x(), 200);
  EXPECT_DOUBLE_EQ(holder->y(), 300);
  w.rt().startDrag(ring);
  w.move(240, 350);
  EXPECT_DOUBLE_EQ(holder->x(), 200) << "starting a drag ends the one in progress";
  // The ring was grabbed with the pointer at x 230; a move of 10 takes it from 500 to 510, however
  // far away the pointer is.
  EXPECT_DOUBLE_EQ(ring->x(), 510);
  w.rt().stopDrag();
  w.move(0, 0);
  EXPECT_DOUBLE_EQ(ring->x(), 510);
}

TEST(Events, AMoveReachesEveryClipThatContainsTheElementUnderThePointer) {
  World w(kLib);
  Recorder r;
  w.root()->addEventListener(rt::EventType::Move, r.make("move"));
  w.get("holder")->addEventListener(rt::EventType::Move, r.make("move"));
  w.move(150, 150);
  // The root has no name, which leaves nothing between the colon and the target.
  const std::vector<std::string> expected = {"move:holder<inner", "move:<inner"};
  EXPECT_EQ(r.seen, expected);
}

}  // namespace
