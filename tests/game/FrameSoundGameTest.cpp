#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

using Effect = std::pair<double, std::string>;  // when, which

// The sounds the library's frames and looks started, with their times: the
// one-pass starts from the beginning, which the music never is. The tap
// that answers a press on a control is PressAnswerTest's.
std::vector<Effect> effects(GameDriver& d) {
  std::vector<Effect> out;
  for (const auto& l : d.lines()) {
    if (l.kind != "sound" || !l.text.starts_with("start ") || !l.text.ends_with(" 0 0")) continue;
    if (l.text == "start Tap 0 0") continue;
    out.emplace_back(l.time, l.text.substr(6, l.text.size() - 10));
  }
  return out;
}
std::vector<Effect> only(const std::string& name, double at) { return {{at, name}}; }

class ShippedSounds : public ::testing::TestWithParam<Model> {};

// The shipped library, played through: each sound starts at the moment its
// frame shows or its button look is taken, and at no other.
TEST_P(ShippedSounds, EachSoundStartsWhenItsFrameOrLookShows) {
  const Model m = GetParam();
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  ASSERT_TRUE(d.untilScreen("SplashScreen"));

  const rt::Point play = d.centre("@screen.playBtn");
  d.move(play.x, play.y);
  d.clearLines();
  d.press();
  EXPECT_EQ(effects(d), only("ButtonClick", d.runtime().now())) << "a button clicks as it goes down";
  d.release();
  d.tap("@screen.Panle_mc" + std::to_string(m.screen));
  EXPECT_EQ(effects(d).size(), 1u) << "a model panel is a clip, and carries no sound";
  ASSERT_EQ(f.frame(), 1);

  // Bubbles pop as they reach their frame 3: bal1 by playing into it, every
  // later one by the go-to of the tap after it.
  d.clearLines();
  f.tapEl("bal1");
  d.wait(kStep);
  f.tapEl("bal2");
  EXPECT_TRUE(effects(d).empty());
  while (f.frameOf("bal1") != 3) d.ticks(1);
  EXPECT_EQ(effects(d), only("BubblePop", d.runtime().now()));
  for (int n = 3; n <= 15; ++n) {
    d.wait(kStep);
    d.clearLines();
    f.tapEl("bal" + std::to_string(n));
    EXPECT_EQ(effects(d), only("BubblePop", d.runtime().now())) << "tap on bal" << n;
  }
  d.wait(kStep);
  f.tapEl(m.chain == Chain::Sixteen ? "aa" : "bal16");
  if (m.chain == Chain::Seventeen) {
    d.wait(kStep);
    f.tapEl("bal17");
  }
  d.clearLines();
  ASSERT_TRUE(f.untilFrame(2, 3000));
  EXPECT_EQ(effects(d), only("StageSparkle", d.runtime().now())) << "the chain is done";

  // A swish each 15 frames that a zone advances, never on the others.
  f.tapEl("Next_btn");
  ASSERT_EQ(f.frame(), 3);
  f.tapEl("pan_brust1");
  const rt::Point zone = d.centre(f.at("hit1"));
  int swishes = 0;
  for (int k = 0; k < 40; ++k) {
    d.clearLines();
    d.move(zone.x + (k % 2), zone.y);
    d.ticks(1);
    const int shown = f.frameOf("hit1");
    const bool swished = !effects(d).empty();
    EXPECT_EQ(swished, shown == 2 || shown == 17 || shown == 32) << "zone on frame " << shown;
    if (swished) {
      EXPECT_EQ(effects(d), only("BrushSwish", d.runtime().now()));
    }
    swishes += swished;
  }
  EXPECT_EQ(swishes, 3);
  d.move(760, 590);
  d.clearLines();
  ASSERT_TRUE(f.untilFrame(4));
  EXPECT_EQ(effects(d), only("StageSparkle", d.runtime().now())) << "brush stage 3 is done";
  for (int stage = 4; stage <= 7; ++stage) {
    d.clearLines();
    f.paintBrushStage(stage);  // one touch: the zone shows its frame 2
    const auto heard = effects(d);
    ASSERT_EQ(heard.size(), 2u) << "brush stage " << stage;
    EXPECT_EQ(heard[0].second, "BrushSwish");
    EXPECT_EQ(heard[1], Effect(d.runtime().now(), "StageSparkle")) << "brush stage " << stage << " is done";
  }

  // One pop as the palette appears, one for each copy placed.
  d.clearLines();
  f.tapEl("Next_btn");
  ASSERT_EQ(f.frame(), 9);
  const double nine = d.runtime().now();
  EXPECT_EQ(effects(d), (std::vector<Effect>{{nine, "ButtonClick"}, {nine, "StickerPop"}}));
  d.ticks(1);
  d.clearLines();
  const rt::Point item = d.centre(f.at("b_mc1"));
  d.move(item.x, item.y);
  d.press();
  EXPECT_EQ(effects(d), only("StickerPop", d.runtime().now()));
  d.move(500, 300);
  d.release();

  d.ticks(1);
  d.clearLines();
  f.tapEl("Next_btn");
  ASSERT_EQ(f.frame(), 10);
  const double ten = d.runtime().now();
  EXPECT_EQ(effects(d), (std::vector<Effect>{{ten, "ButtonClick"}, {ten, "Fanfare"}}));

  // The shutter sounds when the picture is stored, not when saving starts.
  d.ticks(1);
  d.clearLines();
  d.setSaveMode(testing_support::SaveMode::Cancel);
  d.tap("@screen.save_btnCapcter");
  EXPECT_TRUE(effects(d).empty()) << "a cancelled save takes no picture";
  d.setSaveMode(testing_support::SaveMode::Accept);
  d.ticks(1);
  d.tap("@screen.save_btnCapcter");
  EXPECT_EQ(effects(d), only("Shutter", d.runtime().now()));
}

INSTANTIATE_TEST_SUITE_P(Models, ShippedSounds, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.variant); });

TEST(ShippedSounds, TheToggleShowingTheMusicOffSilencesThemAll) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  d.tap("songs_btn");
  ASSERT_EQ(d.as<rt::Clip>("songs_btn")->currentFrame(), 2);
  f.openModel(1);
  f.reachFinish(Chain::Sixteen);
  d.tap("@screen.save_btnCapcter");
  ASSERT_EQ(d.saved().size(), 1u);
  EXPECT_TRUE(effects(d).empty()) << "a whole makeover and a save in quiet";

  d.tap("songs_btn");
  ASSERT_EQ(d.as<rt::Clip>("songs_btn")->currentFrame(), 1);
  d.clearLines();
  d.ticks(1);
  auto screen = d.as<rt::Clip>("@screen");
  d.tap("@screen.[" + std::to_string(screen->numChildren() - 1) + "].Morebtn");  // the save dialog's button
  EXPECT_EQ(effects(d), only("ButtonClick", d.runtime().now())) << "music on again, a button clicks again";
}

}  // namespace
}  // namespace makeover_test
