/*
 * Follows the runtime's list of what may show next from the intro through the title and the model
 * selection into the makeover, and sketches the entries it gives. Each step compares the list, in
 * order, with the names expected for the screen just reached. Sketches are checked twice over:
 * they must leave the running game untouched, and they must hold what the real stage later shows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Main.h"
#include "game/MakeoverFlow.h"
#include "runtime/Runtime.h"

namespace makeover_test {
namespace {

// An entry with a symbol goes by that symbol; any other is a frame of a clip, as in "mcCheese
// frame 2". The clip is held weakly and shows as "?" once it is gone, while the unnamed root gives
// " frame 3" with a leading space.
std::vector<std::string> upcomingNames(const rt::Runtime& runtime) {
  std::vector<std::string> out;
  for (const rt::Upcoming& u : runtime.upcoming()) {
    const auto at = u.at.lock();
    out.push_back(u.symbol.empty() ? (at ? at->name() : "?") + " frame " + std::to_string(u.frame) : u.symbol);
  }
  return out;
}

// Unnamed children and the stacking order are left out of the comparison.
std::set<std::string> namedChildren(const rt::Clip& clip) {
  std::set<std::string> out;
  for (const auto& c : clip.children())
    if (!c->name().empty()) out.insert(c->name());
  return out;
}

// The game says what may show next from its screen graph and its stages'
// order, nearest change first; sketching it runs none of the game and
// tells the front end nothing, and shows the elements the stage brings.
TEST(Upcoming, TheGameSaysWhatMayShowNextAndItsSketchesRunNothing) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  rt::Runtime& runtime = d.runtime();
  EXPECT_EQ(upcomingNames(runtime), (std::vector<std::string>{"SplashScreen", " frame 3"}))
      << "the intro leads to the title, in the root (unnamed) at its frame 3";
  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  EXPECT_EQ(upcomingNames(runtime), (std::vector<std::string>{"GamePlay", "HelpScreen"}));
  d.tap("@screen.playBtn");
  EXPECT_EQ(upcomingNames(runtime), (std::vector<std::string>{"Player_Mask_1", "Player_Mask_2", "Player_Mask_3",
                                                              "Player_Mask_4", "SplashScreen"}));
  d.tap("@screen.Panle_mc1");
  ASSERT_EQ(d.screen(), "Player_Mask_1");
  EXPECT_EQ(upcomingNames(runtime), (std::vector<std::string>{"mcCheese frame 2", "SplashScreen"}));

  // Taken before the first sketch, so any line or scene change after it must come from sketching.
  const size_t lines = d.lines().size();
  const int scenes = d.scenes();
  const std::vector<rt::Upcoming> next = runtime.upcoming();
  const rt::DisplayObject* stage2 = runtime.sketch(next[0]);
  ASSERT_TRUE(stage2);
  for (const rt::Upcoming& u : next) EXPECT_TRUE(runtime.sketch(u));
  // The same pointer, even after the other entries were sketched, shows that the sketch was not
  // built again.
  EXPECT_EQ(runtime.sketch(next[0]), stage2) << "kept while expected";
  EXPECT_EQ(d.lines().size(), lines) << "no trace, sound or link of the game ran";
  EXPECT_EQ(d.scenes(), scenes) << "no change of scene told";
  EXPECT_FALSE(stage2->onStage());
  EXPECT_EQ(f.frame(), 1) << "the makeover itself stays where it is";

  const auto* sketched = dynamic_cast<const rt::Clip*>(stage2);
  ASSERT_TRUE(sketched);
  EXPECT_EQ(sketched->currentFrame(), 2);
  // Now the stage is reached by real play, to set its named children against the sketch made
  // beforehand.
  f.playChain(Chain::Sixteen);
  ASSERT_TRUE(f.untilFrame(2, 3000));
  EXPECT_EQ(namedChildren(*sketched), namedChildren(*f.clip())) << "the sketch holds what the stage shows";
  EXPECT_EQ(upcomingNames(runtime), (std::vector<std::string>{"mcCheese frame 3", "SplashScreen"}));

  d.ticks(1);
  f.tapEl("Next_btn");
  ASSERT_EQ(f.frame(), 3);
  EXPECT_EQ(upcomingNames(runtime).front(), "mcCheese frame 4");
  // The title again: the makeover's word went with its screen.
  Main::of(runtime).loadScreen("SplashScreen");
  // The same list as on the first visit to the title, with no mcCheese entry left over.
  EXPECT_EQ(upcomingNames(runtime), (std::vector<std::string>{"GamePlay", "HelpScreen"}));
}

}  // namespace
}  // namespace makeover_test
