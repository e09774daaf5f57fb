/*
 * Drives the runtime's clock by hand and checks when delayed calls run, in what order, and how
 * long they hold on to their receiver.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

using rtt::World;

const char* kLib = R"({"Root": {"kind": "clip", "frames": 2, "layers": []}})";

TEST(Delays, RunOnceInDueOrderAndBeforeATickDueAtTheSameTime) {
  World w(kLib);
  auto& rt = w.rt();
  std::vector<std::string> seen;
  auto ticker =
      rt::makeHandler([&](rt::Event&) { seen.push_back("tick@" + std::to_string(static_cast<int>(rt.now()))); });
  w.root()->addEventListener(rt::EventType::Tick, ticker);
  rt.setTimeout(100, nullptr, [&] { seen.push_back("b@" + std::to_string(static_cast<int>(rt.now()))); });
  // Due at 33.3 ms, together with the first tick, and must come before it. It also runs before b,
  // which was set earlier but is due later.
  rt.setTimeout(1000.0 / 30, nullptr, [&] { seen.push_back("a@" + std::to_string(static_cast<int>(rt.now()))); });
  rt.advance(100);
  const std::vector<std::string> expected = {"a@33", "tick@33", "tick@66", "b@100", "tick@100"};
  EXPECT_EQ(seen, expected);
}

TEST(Delays, ADelayStartedInADelayCountsFromThen) {
  World w(kLib);
  auto& rt = w.rt();
  double fired = -1;
  // The inner delay starts at 1000, so it is due at 2000 even though one advance covers both.
  rt.setTimeout(1000, nullptr, [&] { rt.setTimeout(1000, nullptr, [&] { fired = rt.now(); }); });
  rt.advance(5000);
  EXPECT_DOUBLE_EQ(fired, 2000);
}

TEST(Delays, ADelayKeepsItsReceiverAlive) {
  World w(kLib);
  auto node = w.rt().create("Root");
  std::weak_ptr<rt::DisplayObject> weak = node;
  bool sawIt = false;
  // Only a raw pointer is captured, so the closure itself does not keep the node alive.
  w.rt().setTimeout(500, node, [&, raw = node.get()] { sawIt = weak.lock().get() == raw; });
  node.reset();
  EXPECT_FALSE(weak.expired());
  w.rt().advance(600);
  EXPECT_TRUE(sawIt);
  EXPECT_TRUE(weak.expired()) << "released once it ran";
}

}  // namespace
