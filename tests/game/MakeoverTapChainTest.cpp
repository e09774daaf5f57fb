#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

std::vector<std::string> allTargets() {
  std::vector<std::string> names;
  for (int n = 1; n <= 20; ++n) names.push_back("bal" + std::to_string(n));
  for (int n = 150; n <= 159; ++n) names.push_back("bal" + std::to_string(n));
  names.push_back("aa");
  return names;
}

std::vector<std::string> shownTargets(Flow& f) {
  std::vector<std::string> out;
  for (const auto& name : allTargets())
    if (f.shown(name)) out.push_back(name);
  return out;
}

std::vector<std::string> bals(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back("bal" + std::to_string(n));
  return out;
}

struct ChainCase {
  int screen;
  Chain chain;
  const char* step16;
};

class TapChainTiming : public ::testing::TestWithParam<ChainCase> {};

// Prompt taps end the stage 17000 ms after the tap on bal1, never earlier;
// meanwhile the tool follows the pointer, which is hidden from the first
// move until the chain ends, and only chain targets ever show.
TEST_P(TapChainTiming, EndsExactly17000msAfterTheFirstTapWithThePointerHiddenMeanwhile) {
  const ChainCase c = GetParam();
  GameDriver d(kFixture);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(c.screen);
  EXPECT_EQ(shownTargets(f), std::vector<std::string>{"bal1"});

  d.ticks(90);
  EXPECT_EQ(f.frame(), 1) << "the clip never advances by itself on stage 1";
  EXPECT_TRUE(d.texts("pointer").empty()) << "the pointer stays until the first move";

  d.clearLines();
  d.move(333, 517);
  const double firstMove = d.runtime().now();
  auto tool = f.el("ball_mc7");
  EXPECT_EQ(tool->x(), 333);
  EXPECT_EQ(tool->y(), 517);
  d.wait(300);

  const double t0 = f.tapSteps(15);
  std::vector<std::string> expectShown = bals(1, 16);
  if (c.chain == Chain::Sixteen) expectShown.push_back("aa");
  d.wait(kStep);
  EXPECT_EQ(shownTargets(f), expectShown);
  f.tapEl(c.step16);
  const double step16 = d.runtime().now();
  double finalTap = step16;
  if (c.chain == Chain::Seventeen) {
    d.wait(kStep);
    auto all = bals(1, 17);
    all.push_back("aa");
    EXPECT_EQ(shownTargets(f), all);
    f.tapEl("bal17");
    finalTap = d.runtime().now();
  }

  d.runtime().advance(t0 + 17000 - 1);
  EXPECT_EQ(f.frame(), 1);
  d.runtime().advance(t0 + 17000);
  EXPECT_EQ(f.frame(), 2);

  std::vector<testing_support::Line> pointer;
  for (const auto& l : d.lines())
    if (l.kind == "pointer") pointer.push_back(l);
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[0].text, "hidden");
  EXPECT_EQ(pointer[0].time, firstMove);
  EXPECT_EQ(pointer[1].text, "shown");
  EXPECT_EQ(pointer[1].time, c.chain == Chain::Sixteen ? step16 + kStep : finalTap);
  EXPECT_FALSE(d.runtime().pointerHidden());

  d.wait(5000);
  EXPECT_EQ(f.frame(), 2) << "the stage ends once";
}

INSTANTIATE_TEST_SUITE_P(Variants, TapChainTiming,
                         ::testing::Values(ChainCase{1, Chain::Sixteen, "bal16"}, ChainCase{1, Chain::Sixteen, "aa"},
                                           ChainCase{2, Chain::Seventeen, "bal16"}, ChainCase{3, Chain::Sixteen, "aa"},
                                           ChainCase{4, Chain::Seventeen, "bal16"}),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                           const ChainCase& c = info.param;
                           return "Model" + std::to_string(c.screen) +
                                  (c.chain == Chain::Sixteen ? "SixteenTaps" : "SeventeenTaps") + "Via_" + c.step16;
                         });

TEST(TapChain, TapsOnHiddenUnarmedOrSpentTargetsDoNothing) {
  GameDriver d(kFixture);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(1);

  f.tapEl("bal3");  // hidden: the tap lands on what lies under it
  EXPECT_EQ(shownTargets(f), std::vector<std::string>{"bal1"});

  f.tapEl("bal1");
  EXPECT_EQ(shownTargets(f), bals(1, 2)) << "bal2 shows at the tap on bal1";
  d.wait(500);
  f.tapEl("bal2");  // shown, but armed only 1000 ms after the tap on bal1
  EXPECT_EQ(f.frameOf("bal1"), 1);
  f.tapEl("bal1");
  d.wait(500);
  f.tapEl("bal2");
  EXPECT_EQ(f.frameOf("bal1"), 2);
  EXPECT_TRUE(f.el("bal1")->isPlaying());
  EXPECT_EQ(shownTargets(f), bals(1, 2));

  d.ticks(3);
  const int popping = f.frameOf("bal1");
  EXPECT_GT(popping, 2);
  f.tapEl("bal2");
  EXPECT_EQ(f.frameOf("bal1"), popping) << "a second tap on bal2 ran step 2 again";

  d.wait(kStep);
  EXPECT_EQ(f.frameOf("bal2"), 2);
  EXPECT_FALSE(f.el("bal2")->isPlaying());
  EXPECT_EQ(shownTargets(f), bals(1, 3));
  f.tapEl("bal1");
  f.tapEl("bal2");
  d.wait(3 * kStep);
  EXPECT_EQ(shownTargets(f), bals(1, 3)) << "only bal3 leads on now";
}

// In the 16-tap chain aa stays armed after step 16: a repeat restarts
// bal15's pop, but the stage still ends once, 2000 ms after the first tap
// of step 16, and a late stage end cannot pull the clip back from stage 3.
TEST(TapChain, SixteenTapRepeatOfAaEndsTheStageOnce) {
  GameDriver d(kFixture);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(1);
  f.tapSteps(15);
  d.wait(kStep);

  f.tapEl("bal16");
  const double t = d.runtime().now();
  d.ticks(6);
  EXPECT_GT(f.frameOf("bal15"), 3);
  d.runtime().advance(t + 500);
  f.tapEl("aa");
  EXPECT_EQ(f.frameOf("bal15"), 3);
  EXPECT_TRUE(f.el("bal15")->isPlaying());

  d.runtime().advance(t + 1000);
  EXPECT_FALSE(f.shown("ball_mc7"));
  EXPECT_FALSE(d.runtime().pointerHidden());
  const double toolX = f.el("ball_mc7")->x();
  d.move(120, 540);
  EXPECT_EQ(f.el("ball_mc7")->x(), toolX) << "the tool no longer follows";
  EXPECT_FALSE(d.runtime().pointerHidden());

  d.ticks(3);
  const int popping = f.frameOf("bal15");
  f.tapEl("bal16");  // disarmed by the first tap of step 16
  EXPECT_EQ(f.frameOf("bal15"), popping);

  d.runtime().advance(t + 2000 - 1);
  EXPECT_EQ(f.frame(), 1);
  d.runtime().advance(t + 2000);
  EXPECT_EQ(f.frame(), 2);
  d.runtime().advance(t + 2100);
  f.tapEl("Next_btn");
  EXPECT_EQ(f.frame(), 3);
  d.runtime().advance(t + 4000);
  EXPECT_EQ(f.frame(), 3) << "a second stage end of stage 1 acted on stage 3";
}

// In the 17-tap chain each tap on aa runs step 16 again; one that comes
// after the tap on bal17 arms bal17 again while the clip still shows frame
// 1, and a repeat due after the stage does nothing.
TEST(TapChain, SeventeenTapRepeatsOfAaAndALateOne) {
  GameDriver d(kFixture);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(2);
  f.tapSteps(15);
  d.wait(kStep);
  f.tapEl("bal16");
  d.wait(kStep);
  EXPECT_EQ(f.frameOf("bal16"), 2);
  ASSERT_TRUE(f.shown("aa"));

  for (int repeat = 0; repeat < 3; ++repeat) {
    d.ticks(4);
    f.tapEl("aa");
    EXPECT_EQ(f.frameOf("bal15"), 3) << "repeat " << repeat;
    d.wait(kStep);
    EXPECT_EQ(f.frameOf("bal16"), 2) << "repeat " << repeat;
    EXPECT_EQ(f.frame(), 1);
  }

  f.tapEl("aa");  // its step action comes while bal17 is already spent
  d.wait(500);
  f.tapEl("bal17");
  const double end = d.runtime().now() + kStep;
  EXPECT_EQ(f.frameOf("bal16"), 3);
  EXPECT_FALSE(d.runtime().pointerHidden());
  d.ticks(4);
  EXPECT_GT(f.frameOf("bal16"), 3);
  d.wait(600);  // the repeat has armed bal17 again
  f.tapEl("bal17");
  EXPECT_EQ(f.frameOf("bal16"), 3);
  f.tapEl("aa");  // its step action comes due after the stage

  d.runtime().advance(end - 1);
  EXPECT_EQ(f.frame(), 1);
  d.runtime().advance(end);
  EXPECT_EQ(f.frame(), 2);

  d.wait(100);
  f.tapEl("Next_btn");
  EXPECT_EQ(f.frame(), 3);
  d.wait(3 * kStep);
  EXPECT_EQ(f.frame(), 3) << "a step action of stage 1 acted on stage 3";
}

}  // namespace
}  // namespace makeover_test
