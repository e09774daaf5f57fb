/*
 * Changes a small scene step by step and compares the rectangle the tracker reports with the area
 * that must be redrawn. Each collect measures against the one before, so the calls and the cases
 * depend on their order.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "runtime/DamageTracker.h"

namespace {

using rtt::World;

const char* kLib = R"({
  "Sq": {"kind": "shape", "items": [{"rect": [0, 0, 10, 10], "fill": "#000"}]},
  "Two": {"kind": "clip", "frames": 2, "layers": [
    {"keys": [{"frame": 1, "symbol": "Sq"}, {"frame": 2, "symbol": "Sq", "x": 20}]}]},
  "Root": {"kind": "clip", "frames": 1, "layers": [
    {"keys": [{"frame": 1, "symbol": "Sq", "name": "a", "x": 100, "y": 100}]},
    {"keys": [{"frame": 1, "symbol": "Two", "name": "two", "x": 300, "y": 300}]}]}
})";

TEST(Damage, OnlyWhatChangedIsRedrawn) {
  World w(kLib);
  auto two = w.get("two");
  two->stop();
  auto a = w.root()->childByName("a");
  rt::DamageTracker t;
  EXPECT_EQ(t.collect(*w.root()), rt::Rect::ltrb(100, 100, 310, 310)) << "the first frame is all of it";
  EXPECT_TRUE(t.collect(*w.root()).empty()) << "nothing changed";

  struct Case {
    const char* what;
    std::function<void()> change;
    rt::Rect damage;
  };
  // The rows build on each other. The move covers old and new places, 100 to 110 joined with 150
  // to 160; hiding then reports 150 to 160 only. Likewise the fade sees the art at 320, where
  // frame 2 has put it.
  const std::vector<Case> cases = {
      {"moved", [&] { a->setX(150); }, rt::Rect::ltrb(100, 100, 160, 110)},
      {"hidden", [&] { a->setVisible(false); }, rt::Rect::ltrb(150, 100, 160, 110)},
      {"shown again", [&] { a->setVisible(true); }, rt::Rect::ltrb(150, 100, 160, 110)},
      {"a frame brings other art", [&] { two->gotoAndStop(2); }, rt::Rect::ltrb(300, 300, 330, 310)},
      {"faded", [&] { two->setAlpha(0.5); }, rt::Rect::ltrb(320, 300, 330, 310)},
      {"a child added by code", [&] { w.root()->addChild(w.rt().create("Sq")); }, rt::Rect::ltrb(0, 0, 10, 10)},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(t.collect(*w.root()), c.damage) << c.what;
  }
}

}  // namespace
