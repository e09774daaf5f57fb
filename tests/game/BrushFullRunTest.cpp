#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

constexpr int kTitleTick = 341;

std::shared_ptr<rt::Clip> openModel(GameDriver& d, int model) {
  d.ticks(kTitleTick);
  d.tap("@screen.playBtn");
  d.tap("@screen.Panle_mc" + std::to_string(model));
  EXPECT_EQ(d.screen(), "Player_Mask_" + std::to_string(model));
  return d.as<rt::Clip>("@screen.mcCheese");
}

// Plays the five brush stages of every model on the real library like a
// player who keeps the brush on the least painted zone that is shown, and
// checks that every stage can be finished and hands over as it should.
TEST(BrushFullRun, EveryModelPaintsThroughTheFiveBrushStages) {
  for (int model = 1; model <= 4; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    GameDriver d(MAKEOVER_ASSETS);
    ASSERT_TRUE(d.ok());
    auto clip = openModel(d, model);
    ASSERT_TRUE(clip);
    clip->gotoAndStop(3);  // as stage 2's Next_btn does
    const std::string at = "@screen.mcCheese.";

    for (int stage = 3; stage <= 7; ++stage) {
      SCOPED_TRACE("stage " + std::to_string(stage));
      ASSERT_EQ(clip->currentFrame(), stage);
      const std::string n = std::to_string(stage - 2);
      auto brush = d.as<rt::Clip>(at + "mcBrush_Move" + n);
      auto bar = d.as<rt::Clip>(at + "bar");
      ASSERT_TRUE(brush && bar);
      EXPECT_FALSE(brush->visible());
      d.ticks(60);  // the player takes a moment to find the pan
      EXPECT_EQ(bar->currentFrame(), 1) << "the bar waits at its start for the first contact";
      EXPECT_FALSE(bar->isPlaying());
      d.tap(at + "pan_brust" + n);
      ASSERT_TRUE(brush->visible()) << "the pan takes the click";
      EXPECT_FALSE(d.as<rt::Clip>(at + "pan_brust" + n)->visible());

      d.clearLines();
      int paintedTicks = 0;
      while (brush->visible() && paintedTicks < 2000) {
        std::shared_ptr<rt::Clip> target;
        for (const char* z : {"hit1", "hit2", "hit3"}) {
          auto zone = d.as<rt::Clip>(at + z);
          if (zone && zone->visible() && (!target || zone->currentFrame() < target->currentFrame())) target = zone;
        }
        ASSERT_TRUE(target) << "no shown zone left to paint";
        const rt::Rect b = target->stageBounds();
        d.move((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        d.ticks(1);
        ++paintedTicks;
      }
      EXPECT_LT(paintedTicks, 2000) << "the stage never reached its threshold";
      const auto traces = d.texts("trace");
      EXPECT_EQ(std::count(traces.begin(), traces.end(), "sssss"), paintedTicks) << "one \"sssss\" per contact";
      if (stage == 3) {
        EXPECT_EQ(paintedTicks, 149);
        EXPECT_EQ(bar->currentFrame(), 300);
      }
      if (stage == 7) {
        EXPECT_EQ(bar->currentFrame(), 250);
      }
      d.wait(1000);
      ASSERT_EQ(clip->currentFrame(), stage + 1);
    }
    if (auto bar = d.as<rt::Clip>(at + "bar")) {
      EXPECT_EQ(bar->currentFrame(), 250) << "stage 8 shows the bar where stage 7 left it";
      EXPECT_FALSE(bar->isPlaying());
    }
  }
}

}  // namespace
