#include <gtest/gtest.h>

#include <string>

#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

constexpr int kTitleTick = 341;

// The sticker stage on the real library: every palette item and every tool
// takes the pointer where the stage puts it, and what was placed goes on
// working on the finish stage.
TEST(StickerFullRun, PaletteAndToolsWorkOnTheRealArtThroughTheFinishStage) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  d.ticks(kTitleTick);
  d.tap("@screen.playBtn");
  d.tap("@screen.Panle_mc2");
  auto clip = d.as<rt::Clip>("@screen.mcCheese");
  ASSERT_TRUE(clip);
  clip->gotoAndStop(9);  // as stage 8's Next_btn does

  std::shared_ptr<rt::Clip> canvas;
  for (const auto& c : clip->children())
    if (c->symbolName() == "Convs_Mc") canvas = std::dynamic_pointer_cast<rt::Clip>(c);
  ASSERT_TRUE(canvas);

  for (int i = 0; i < 20; ++i) {
    const double x = i < 10 ? 727 : 620;
    const double y = i < 10 ? 40.0 * i + 67 : 37.0 * (i - 3) - 180;
    d.move(x, y);
    d.press();
    d.move(180 + 12 * i, 260 + 6 * i);
    d.release();
    ASSERT_EQ(canvas->numChildren(), static_cast<size_t>(i + 1)) << "palette item " << i + 1 << " takes the press";
    const auto& item = canvas->childAt(static_cast<size_t>(i));
    EXPECT_EQ(item->symbolName(), "b_mc" + std::to_string(i + 1));
    EXPECT_EQ(item->x(), 180 + 12 * i);
    EXPECT_EQ(d.runtime().dragging(), nullptr) << "released over itself";
  }

  auto last = canvas->childByName("19");
  ASSERT_TRUE(last);
  for (int t = 0; t < 4; ++t) d.click(37.0 * t + 368, 478);
  EXPECT_NEAR(last->scaleX(), 1.0, 1e-9) << "one grow and one shrink";
  EXPECT_NEAR(last->rotation(), 0, 1e-9) << "one turn and one turn back";
  d.click(368, 478);
  EXPECT_NEAR(last->scaleX(), 1.1, 1e-9);

  d.tap("@screen.mcCheese.Next_btn");
  ASSERT_EQ(clip->currentFrame(), 10);
  EXPECT_TRUE(d.as<rt::DisplayObject>("@screen.save_btnCapcter")->visible());
  d.move(620, 412);
  d.press();
  d.move(300, 150);
  d.release();
  EXPECT_EQ(canvas->numChildren(), 21u) << "the palette still works on the finish stage";
  d.click(516, 478);
  EXPECT_FALSE(canvas->childByName("20")->visible());

  d.tap("@screen.mcCheese.restartWing");
  EXPECT_EQ(d.screen(), "SplashScreen");
}

}  // namespace
