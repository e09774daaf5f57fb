/*
 * Plays each of the four fixture models from the title screen to the finish stage and back to a
 * new stage 1. The evidence for the order of stages is the trace output: frameLines cuts the
 * driver's log down to the known stage lines, so their order and number compare as one list. Flow
 * does the tapping and painting, and the log is cleared just before a model is picked, so each
 * list begins with that makeover's own frame 1.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

const std::set<std::string> kFrameLines = {"Level 1 tracing...", "Level 2 tracing...", "Level 3 tracing...",
                                           "Level 55555 tracing"};

std::vector<std::string> frameLines(GameDriver& d) {
  std::vector<std::string> out;
  for (const auto& t : d.texts("trace"))
    if (kFrameLines.contains(t)) out.push_back(t);
  return out;
}

int childrenNamed(rt::Clip& clip, const std::string& name) {
  int n = 0;
  // The comparison adds 1 or 0; children of children are not counted.
  for (const auto& c : clip.children()) n += c->name() == name;
  return n;
}

class FullMakeover : public ::testing::TestWithParam<Model> {};

// Every variant goes through the ten stages in order, each frame entered
// once (the sticker stage is built once although one Next_btn stands on
// stages 8 and 9), with the save control hidden until the finish stage;
// restart then gives a fresh makeover at stage 1.
TEST_P(FullMakeover, RunsTheTenStagesInOrderAndRestartStartsAfresh) {
  const Model m = GetParam();
  GameDriver d(kFixture);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  d.tap("@screen.playBtn");
  d.clearLines();
  d.tap("@screen.Panle_mc" + std::to_string(m.screen));
  ASSERT_EQ(f.clip()->className(), m.variant);

  f.playChain(m.chain);
  // With prompt taps the last one falls 15000 ms after the first in the 16-tap chain and 16000 ms
  // in the 17-tap one. The stage ends at 17000 ms, so 3000 ms covers either.
  ASSERT_TRUE(f.untilFrame(2, 3000));
  auto save = d.node("@screen.save_btnCapcter");
  EXPECT_FALSE(save->visible());
  d.tap("@screen.save_btnCapcter");
  EXPECT_TRUE(d.texts("save").empty()) << "a hidden save control takes no clicks";
  EXPECT_EQ(frameLines(d), std::vector<std::string>{"Level 1 tracing..."}) << "entering stage 2 writes nothing";
  d.ticks(60);
  EXPECT_EQ(f.frame(), 2) << "a Next stage ends only by its click";

  f.tapEl("Next_btn");
  EXPECT_EQ(f.frame(), 3);
  for (int stage = 3; stage <= 7; ++stage) f.paintBrushStage(stage);
  EXPECT_FALSE(f.el("bar") && f.el("bar")->isPlaying());
  f.tapEl("Next_btn");
  EXPECT_EQ(f.frame(), 9);
  // Nothing was dragged from the palette, so stage 9 must also let the player go on without a
  // sticker.
  f.tapEl("Next_btn");
  EXPECT_EQ(f.frame(), 10);
  EXPECT_FALSE(f.clip()->isPlaying());
  EXPECT_TRUE(save->visible());
  EXPECT_EQ(childrenNamed(*f.clip(), "tBtns0"), 1);

  // Nine lines for ten stages, as stage 2 writes none; a tracing stage entered twice would add a
  // tenth.
  const std::vector<std::string> expected = {"Level 1 tracing...", "Level 2 tracing...", "Level 2 tracing...",
                                             "Level 2 tracing...", "Level 3 tracing...", "Level 3 tracing...",
                                             "Level 3 tracing...", "Level 3 tracing...", "Level 55555 tracing"};
  EXPECT_EQ(frameLines(d), expected);

  f.tapEl("restartWing");
  EXPECT_EQ(d.screen(), "SplashScreen");
  d.tap("@screen.playBtn");
  d.clearLines();
  d.tap("@screen.Panle_mc" + std::to_string(m.screen));
  ASSERT_EQ(d.screen(), "Player_Mask_" + std::to_string(m.screen));
  EXPECT_EQ(f.frame(), 1);
  EXPECT_TRUE(f.shown("bal1"));
  EXPECT_FALSE(f.shown("bal2"));
  // Looked up again because `save` was taken from the screen that restart replaced.
  EXPECT_FALSE(d.node("@screen.save_btnCapcter")->visible());
  EXPECT_EQ(childrenNamed(*f.clip(), "tBtns0"), 0) << "nothing of the old makeover carries over";
  EXPECT_EQ(frameLines(d), std::vector<std::string>{"Level 1 tracing..."});
}

INSTANTIATE_TEST_SUITE_P(Variants, FullMakeover, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.variant); });

}  // namespace
}  // namespace makeover_test
