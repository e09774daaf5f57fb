#pragma once

// Drives a model screen of the makeover fixture library the way a player
// does: through the menus, then stage by stage.

#include <gtest/gtest.h>

#include <string>

#include "support/GameDriver.h"

namespace makeover_test {

using testing_support::GameDriver;

inline const std::string kFixture = MAKEOVER_FIXTURES "/makeover";
inline const std::string kClip = "@screen.mcCheese";

enum class Chain { Sixteen, Seventeen };

// The fixture's model screen N holds the variant of row N.
struct Model {
  int screen;
  const char* variant;
  Chain chain;
};
inline const Model kModels[] = {
    {1, "mcCheese", Chain::Sixteen},
    {2, "mcCheesecopy", Chain::Seventeen},
    {3, "mcCheesecopy2", Chain::Sixteen},
    {4, "mcCheesecopy3", Chain::Seventeen},
};

constexpr double kStep = 1000;

class Flow {
 public:
  explicit Flow(GameDriver& d) : d(d) {}

  GameDriver& d;

  std::string at(const std::string& element) const { return kClip + "." + element; }
  std::shared_ptr<rt::Clip> clip() { return d.as<rt::Clip>(kClip); }
  int frame() {
    auto c = clip();
    return c ? c->currentFrame() : 0;
  }
  std::shared_ptr<rt::Clip> el(const std::string& name) { return d.as<rt::Clip>(at(name)); }
  bool shown(const std::string& name) {
    auto n = d.node(at(name));
    return n && n->visible();
  }
  int frameOf(const std::string& name) {
    auto c = el(name);
    return c ? c->currentFrame() : 0;
  }
  void tapEl(const std::string& name) { d.tap(at(name)); }

  // From start-up through the title and model-selection screens.
  void openModel(int n) {
    ASSERT_TRUE(d.untilScreen("SplashScreen"));
    d.tap("@screen.playBtn");
    ASSERT_EQ(d.screen(), "GamePlay");
    d.tap("@screen.Panle_mc" + std::to_string(n));
    ASSERT_EQ(d.screen(), "Player_Mask_" + std::to_string(n));
    ASSERT_EQ(frame(), 1);
  }

  // Steps 1 to `last` of the chain, each target tapped the moment its step
  // action has armed it. Returns the time of the tap on bal1.
  double tapSteps(int last) {
    const double t0 = d.runtime().now();
    tapEl("bal1");
    for (int n = 2; n <= last; ++n) {
      d.wait(kStep);
      tapEl("bal" + std::to_string(n));
    }
    return t0;
  }

  // The whole chain with prompt taps; `step16` is the target tapped for
  // step 16 (bal16, or aa in the 16-tap chain). Returns the first tap's time.
  double playChain(Chain chain, const std::string& step16 = "bal16") {
    const double t0 = tapSteps(15);
    d.wait(kStep);
    tapEl(step16);
    if (chain == Chain::Seventeen) {
      d.wait(kStep);
      tapEl("bal17");
    }
    return t0;
  }

  // Advances tick by tick until the clip shows `f`; false after ms.
  bool untilFrame(int f, double ms = 30000) {
    const double end = d.runtime().now() + ms;
    while (frame() != f) {
      if (d.runtime().now() >= end) return false;
      d.ticks(1);
    }
    return true;
  }

  // Picks up the brush, touches hit1 once and lifts off: from that contact
  // the bar runs to the stage's threshold by itself.
  void paintBrushStage(int stage) {
    ASSERT_EQ(frame(), stage);
    tapEl("pan_brust" + std::to_string(stage - 2));
    const rt::Point zone = d.centre(at("hit1"));
    d.move(zone.x, zone.y);
    d.ticks(1);
    d.move(760, 590);
    ASSERT_TRUE(untilFrame(stage + 1)) << "brush stage " << stage << " never ended";
  }

  // Stage 1 to the finish stage. On the sticker stage one item of b_mc1 is
  // dragged from the palette to (500, 300) and dropped.
  void reachFinish(Chain chain) {
    playChain(chain);
    ASSERT_TRUE(untilFrame(2, 3000));
    tapEl("Next_btn");
    ASSERT_EQ(frame(), 3);
    for (int stage = 3; stage <= 7; ++stage) paintBrushStage(stage);
    ASSERT_EQ(frame(), 8);
    tapEl("Next_btn");
    ASSERT_EQ(frame(), 9);
    const rt::Point item = d.centre(at("b_mc1"));
    d.move(item.x, item.y);
    d.press();
    d.move(500, 300);
    d.release();
    tapEl("Next_btn");
    ASSERT_EQ(frame(), 10);
  }
};

}  // namespace makeover_test
