#include <gtest/gtest.h>

#include <string>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

// Each new screen and each new stage of the makeover is one change of scene
// for the front ends to blend, and nothing in the game waits for it: a press
// straight after the change, in the same moment, works the new screen.
TEST(SceneChanges, EachScreenAndStageIsOneChangeAndInputReachesItAtOnce) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  EXPECT_GE(d.scenes(), 1) << "the title arriving";
  d.sceneTimes().clear();
  d.ticks(120);
  EXPECT_EQ(d.scenes(), 0) << "the title's own animation playing on is no change of scene";

  d.sceneTimes().clear();
  d.tap("@screen.playBtn");
  EXPECT_EQ(d.screen(), "GamePlay");
  EXPECT_EQ(d.scenes(), 1);
  d.tap("@screen.Back_btn");  // no tick between: the new screen takes it
  EXPECT_EQ(d.screen(), "SplashScreen");
  EXPECT_EQ(d.scenes(), 1) << "two changes in one moment: a front end blends once";
  d.ticks(1);
  d.tap("@screen.playBtn");
  d.ticks(1);
  d.tap("@screen.Panle_mc1");
  EXPECT_EQ(d.screen(), "Player_Mask_1");
  EXPECT_EQ(d.scenes(), 3) << "the model screen and its makeover clip arrive as one change";

  f.playChain(Chain::Sixteen);
  d.sceneTimes().clear();
  ASSERT_TRUE(f.untilFrame(2, 3000));
  EXPECT_EQ(d.scenes(), 1) << "the chain's end";
  d.ticks(1);
  f.tapEl("Next_btn");
  EXPECT_EQ(f.frame(), 3);
  EXPECT_EQ(d.scenes(), 2);
  f.tapEl("pan_brust1");  // at once, on the stage just shown
  EXPECT_FALSE(d.node(f.at("pan_brust1"))->visible()) << "the brush was picked up in the change's moment";

  d.sceneTimes().clear();
  d.ticks(90);
  EXPECT_EQ(d.scenes(), 0) << "the clips that play on a stage are no change of scene";
}

}  // namespace
}  // namespace makeover_test
