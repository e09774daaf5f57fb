#include <gtest/gtest.h>

#include <string>

#include "makeover/StickerStage.h"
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

  // A new item sits with its origin under the pointer, so the release that
  // ends its drag lands on its origin: every item needs art there.
  std::string missed;
  for (int i = 0; i < 20; ++i) {
    const std::string symbol = "b_mc" + std::to_string(i + 1);
    const size_t before = canvas->numChildren();
    d.move(palettePlace(i).x, palettePlace(i).y);
    d.press();
    if (canvas->numChildren() != before + 1) {
      missed += " " + symbol + "(press)";
      continue;
    }
    d.move(180 + 12 * i, 260 + 6 * i);
    d.release();
    const auto& item = canvas->childAt(before);
    EXPECT_EQ(item->symbolName(), symbol);
    EXPECT_EQ(item->x(), 180 + 12 * i);
    if (d.runtime().dragging()) missed += " " + symbol + "(release)";
  }
  EXPECT_EQ(missed, "") << "items without art at their origin";
  d.runtime().stopDrag();

  auto last = canvas->childAt(canvas->numChildren() - 1);
  ASSERT_TRUE(last);
  for (int t = 0; t < 4; ++t) d.click(toolPlace(t).x, toolPlace(t).y);
  EXPECT_NEAR(last->scaleX(), 1.0, 1e-9) << "one grow and one shrink";
  EXPECT_NEAR(last->rotation(), 0, 1e-9) << "one turn and one turn back";
  d.click(toolPlace(0).x, toolPlace(0).y);
  EXPECT_NEAR(last->scaleX(), 1.1, 1e-9);

  d.tap("@screen.mcCheese.Next_btn");
  ASSERT_EQ(clip->currentFrame(), 10);
  EXPECT_TRUE(d.as<rt::DisplayObject>("@screen.save_btnCapcter")->visible());
  const size_t placed = canvas->numChildren();
  d.move(palettePlace(0).x, palettePlace(0).y);
  d.press();
  d.move(300, 150);
  d.release();
  ASSERT_EQ(canvas->numChildren(), placed + 1) << "the palette still works on the finish stage";
  d.click(toolPlace(4).x, toolPlace(4).y);
  EXPECT_FALSE(canvas->childAt(placed)->visible());

  d.tap("@screen.mcCheese.restartWing");
  EXPECT_EQ(d.screen(), "SplashScreen");
}

}  // namespace
