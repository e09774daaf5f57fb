#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

using testing_support::Answer;

// The effects started since the lines were last cleared, in order.
std::vector<std::string> started(GameDriver& d) {
  std::vector<std::string> out;
  for (const auto& l : d.lines())
    if (l.kind == "sound" && l.text.starts_with("start ") && l.text.ends_with(" 0 0"))
      out.push_back(l.text.substr(6, l.text.size() - 10));
  return out;
}

struct Press {
  const char* control;
  std::string path;
  std::vector<std::string> onPress;                   // what the press sounds
  std::vector<std::string> onRelease;                 // and what its release does, a while later
  std::function<void(GameDriver&, Flow&)> then = {};  // on to the next control
};

// One player through the whole game: every control answers its press in
// that frame with a look where the finger is and a sound, the control's own
// (a button's click, a sticker's pop) or the library's tap.
TEST(PressAnswers, EveryControlAnswersAtOnceWithALookAndASound) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  const auto clip = [](const std::string& name) { return kClip + "." + name; };
  const std::vector<Press> presses = {
      {"the music toggle, off", "songs_btn", {}, {}},
      {"the music toggle, on", "songs_btn", {}, {"Tap"}},
      {"Play", "@screen.playBtn", {"ButtonClick"}, {}},
      {"Back", "@screen.Back_btn", {"Tap"}, {}},
      {"help", "@screen.help_btn", {"ButtonClick"}, {}},
      {"help's way on", "@screen.help_btn", {"ButtonClick"}, {}},
      {"a model card", "@screen.Panle_mc1", {"Tap"}, {}},
      {"the first bubble",
       clip("bal1"),
       {"Tap"},
       {},
       [](GameDriver& d, Flow& f) {
         for (int n = 2; n <= 15; ++n) {
           d.wait(kStep);
           f.tapEl("bal" + std::to_string(n));
         }
         d.wait(kStep);
         f.tapEl("bal16");
         ASSERT_TRUE(f.untilFrame(2, 3000));
       }},
      {"Next", clip("Next_btn"), {"ButtonClick"}, {}},
      {"a brush",
       clip("pan_brust1"),
       {"Tap"},
       {},
       [](GameDriver& d, Flow& f) {
         const rt::Point zone = d.centre(f.at("hit1"));
         d.move(zone.x, zone.y);
         d.ticks(1);
         d.move(760, 590);
         ASSERT_TRUE(f.untilFrame(4));
         for (int stage = 4; stage <= 7; ++stage) f.paintBrushStage(stage);
         f.tapEl("Next_btn");
         ASSERT_EQ(f.frame(), 9);
       }},
      {"a palette item, dropped", clip("b_mc1"), {"StickerPop"}, {"StickerPop"}},
      {"a placed sticker, dropped", "@dropped", {"Tap"}, {"StickerPop"}},
      {"grow", clip("tBtns0"), {"Tap"}, {}},
      {"shrink", clip("tBtns1"), {"Tap"}, {}},
      {"turn", clip("tBtns2"), {"Tap"}, {}},
      {"turn back", clip("tBtns3"), {"Tap"}, {}},
      {"remove", clip("tBtns4"), {"Tap"}, {}},
      {"Next to the finish",
       clip("Next_btn"),
       {"ButtonClick"},
       {"Fanfare"},
       [](GameDriver& d, Flow&) {
         d.setSaveMode(testing_support::SaveMode::Accept);
         d.ticks(1);
       }},
      {"Save", "@screen.save_btnCapcter", {"Tap"}, {"Shutter"}},
      {"the dialog's close", "@screen.[-1].closeBtn", {"Tap"}, {}},
  };
  rt::Point dropped;  // where the last sticker was let go
  for (const Press& p : presses) {
    SCOPED_TRACE(p.control);
    std::string path = p.path;
    // [-1]: the last child, which the game added last (the save dialog).
    if (const auto at = path.find(".[-1]"); at != std::string::npos) {
      auto parent = d.as<rt::Clip>(path.substr(0, at));
      ASSERT_TRUE(parent);
      path.replace(at, 5, ".[" + std::to_string(parent->numChildren() - 1) + "]");
    }
    const rt::Point c = path == "@dropped" ? dropped : d.centre(path);
    d.move(c.x, c.y);
    d.clearLines();
    d.answers().clear();
    d.press();
    EXPECT_EQ(started(d), p.onPress);
    ASSERT_EQ(d.answers().size(), 1u) << "one look for the press";
    EXPECT_EQ(d.answers()[0].kind, rt::AnswerKind::Press);
    EXPECT_EQ(d.answers()[0].at.x, c.x);
    EXPECT_EQ(d.answers()[0].at.y, c.y);
    d.ticks(2);
    d.clearLines();
    if (p.onRelease == std::vector<std::string>{"StickerPop"}) {
      dropped = path == "@dropped" ? rt::Point{400, 300} : rt::Point{c.x - 60, c.y + 40};
      d.move(dropped.x, dropped.y);
    }
    d.release();
    d.ticks(1);
    EXPECT_EQ(started(d), p.onRelease);
    if (p.then) p.then(d, f);
    d.ticks(2);
  }
  EXPECT_EQ(d.screen(), "SplashScreen");
}

// A press on nothing that listens is no press on a control: no look, no
// sound. The same press on a control while the music is off shows its look
// and keeps quiet.
TEST(PressAnswers, NothingAnswersOffTheControlsAndTheMusicOffKeepsThemQuiet) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  d.tap("@screen.playBtn");
  d.clearLines();
  d.answers().clear();
  d.click(400, 580);
  EXPECT_TRUE(started(d).empty());
  EXPECT_TRUE(d.answers().empty());

  d.tap("songs_btn");
  d.clearLines();
  d.answers().clear();
  d.tap("@screen.Panle_mc2");
  EXPECT_TRUE(started(d).empty());
  EXPECT_EQ(d.answers().size(), 1u);
}

// Restart leaves the finish stage as Save does, so it has a game of its own.
TEST(PressAnswers, RestartClicksAsItGoesDown) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(3);
  f.reachFinish(Chain::Sixteen);
  d.ticks(1);
  const rt::Point c = d.centre(f.at("restartWing"));
  d.move(c.x, c.y);
  d.clearLines();
  d.answers().clear();
  d.press();
  EXPECT_EQ(started(d), std::vector<std::string>{"ButtonClick"});
  EXPECT_EQ(d.answers().size(), 1u);
}

}  // namespace
}  // namespace makeover_test
