/*
 * Drives the runtime clock through rt.frame and checks what runs, in which order and at what time.
 * The first test hands one frame a full mouse click and logs events, posted work and a delay with
 * the clock reading at which they ran. The second feeds lists of frame times into a fresh World
 * and compares the final clock and tick count.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

using rtt::World;
using Kind = rt::PointerInput::Kind;

const char* kLib = R"({"Root": {"kind": "clip", "frames": 2, "layers": []}})";

std::string at(const std::string& what, double ms) { return what + "@" + std::to_string(static_cast<int>(ms)); }

// What one frame of a front end sees: the input it carried is handled at the
// time already reached, before the ticks and delays the frame's time brings.
TEST(Frames, InputComesBeforeTheTicksAndDelaysOfItsFrame) {
  World w(kLib);
  auto& rt = w.rt();
  std::vector<std::string> seen;
  w.root()->addEventListener(rt::EventType::Tick,
                             rt::makeHandler([&](rt::Event&) { seen.push_back(at("tick", rt.now())); }));
  w.root()->addEventListener(rt::EventType::Click, rt::makeHandler([&](rt::Event& e) {
                               seen.push_back(at("click", rt.now()));
                               // Set while the clock still reads 0, so it falls due at 50, between
                               // the ticks at 33 and 66, although one frame covers all of them.
                               rt.setTimeout(50, nullptr, [&] { seen.push_back(at("delay", rt.now())); });
                               rt.post([&] { seen.push_back(at("posted", rt.now())); });
                             }));
  const std::vector<rt::PointerInput> click = {
      {Kind::Move, {10, 10}}, {Kind::Press, {10, 10}}, {Kind::Release, {10, 10}}};
  rt.frame(100, click);
  const std::vector<std::string> expected = {"click@0", "posted@0", "tick@33", "delay@50", "tick@66", "tick@100"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(rt.pointer(), (rt::Point{10, 10}));
}

TEST(Frames, TheClockOnlyMovesForward) {
  struct Case {
    const char* what;
    std::vector<double> frames;
    double now;
    std::uint64_t ticks;
  };
  // Ticks come every 1000/30 ms: 33 falls just short of the first, and 500 holds 500 * 30 / 1000 =
  // 15.
  const Case cases[] = {
      {"no input and no time: nothing runs", {0}, 0, 0},
      {"a frame short of the first tick", {33}, 33, 0},
      {"a frame on a tick runs it", {1000.0 / 30}, 1000.0 / 30, 1},
      {"a late frame catches up every tick it missed", {500}, 500, 15},
      {"a frame stamped earlier than the last one does not rewind", {100, 40}, 100, 3},
  };
  for (const auto& c : cases) {
    World w(kLib);
    for (double t : c.frames) w.rt().frame(t);
    EXPECT_DOUBLE_EQ(w.rt().now(), c.now) << c.what;
    EXPECT_EQ(w.rt().ticks(), c.ticks) << c.what;
  }
}

}  // namespace
