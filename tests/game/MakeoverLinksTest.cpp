#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

const std::string kBase = "https://fixture.test/";

std::string tracked(int sibling) {
  const std::string n = std::to_string(sibling);
  return kBase + "sibling" + n + "?utm_medium=app" + n + "_glow_up_makeover&utm_campaign=glow_up_makeover" +
         "&utm_source=localhost";
}

enum class Hand { Always, AfterHover, Never };

struct LinkRow {
  std::string control;  // path under the clip, or under the top dialog
  std::vector<std::string> urls;
  Hand hand;
};

// Stage 1: the frame-1 wiring.
const std::vector<LinkRow> kStage1 = {
    {"Morebtn", {kBase + "moreGames"}, Hand::Always},
    {"yourLogoSmll", {kBase + "moreGames"}, Hand::Always},
};

// Stage 10: Morebtn is the element of frame 1 too, so both its handlers run.
std::vector<LinkRow> finishRows() {
  std::vector<LinkRow> rows = {
      {"Morebtn", {kBase + "moreGames", kBase + "moreGames"}, Hand::Always},
      {"yourLogoSmll", {kBase + "moreGames"}, Hand::Always},
      {"tulvi_doctor", {tracked(1)}, Hand::AfterHover},
      {"tulvi_dress_btn", {tracked(2)}, Hand::AfterHover},
      {"tulvi_dif", {tracked(3)}, Hand::AfterHover},
      {"vantrel_btn", {tracked(4)}, Hand::AfterHover},
  };
  for (int n = 1; n <= 8; ++n)
    rows.push_back({"img" + std::to_string(11 * n), {kBase + "gallery" + std::to_string(n)}, Hand::Never});
  return rows;
}

const std::vector<LinkRow> kDialog = {
    {"Morebtn", {kBase + "placeholder"}, Hand::Always},
    {"yourLogoSmll", {kBase + "placeholder"}, Hand::Always},
};

// Checks the hand before and after the pointer has been over the control,
// then clicks it and compares the addresses opened.
void checkRows(GameDriver& d, const std::string& parent, const std::vector<LinkRow>& rows) {
  for (const LinkRow& row : rows) {
    SCOPED_TRACE(parent + "." + row.control);
    auto control = d.node(parent + "." + row.control);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->showsHand(), row.hand == Hand::Always);
    const rt::Point c = d.centre(parent + "." + row.control);
    d.move(c.x, c.y);
    d.move(790, 590);
    EXPECT_EQ(control->showsHand(), row.hand != Hand::Never) << "after the pointer entered and left";
    d.clearLines();
    d.click(c.x, c.y);
    EXPECT_EQ(d.texts("url"), row.urls);
  }
}

// Every link control of the makeover clip and of the post-save dialog opens
// its entry, and none of them changes what the player is doing.
TEST(MakeoverLinks, EveryControlOpensItsEntryAndLeavesTheStage) {
  GameDriver d(kFixture);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(3);

  checkRows(d, kClip, kStage1);
  EXPECT_EQ(f.frame(), 1);
  EXPECT_FALSE(f.shown("bal2"));
  f.tapEl("bal1");
  EXPECT_TRUE(f.shown("bal2")) << "bal1 is still armed after the links";
  checkRows(d, kClip, kStage1);
  d.wait(kStep);
  f.tapEl("bal2");
  EXPECT_EQ(f.frameOf("bal1"), 2) << "bal2 was armed on time after the links";
  d.wait(kStep);

  f.tapEl("bal3");
  for (int n = 4; n <= 15; ++n) {
    d.wait(kStep);
    f.tapEl("bal" + std::to_string(n));
  }
  d.wait(kStep);
  f.tapEl("bal16");
  ASSERT_TRUE(f.untilFrame(2, 3000));
  f.tapEl("Next_btn");
  for (int stage = 3; stage <= 7; ++stage) f.paintBrushStage(stage);
  f.tapEl("Next_btn");
  f.tapEl("Next_btn");
  ASSERT_EQ(f.frame(), 10);

  checkRows(d, kClip, finishRows());
  EXPECT_EQ(f.frame(), 10);
  EXPECT_TRUE(d.node("@screen.save_btnCapcter")->visible());
  EXPECT_EQ(d.screen(), "Player_Mask_3");

  d.tap("@screen.save_btnCapcter");
  auto screen = d.as<rt::Clip>("@screen");
  const std::string dialog = "@screen.[" + std::to_string(screen->numChildren() - 1) + "]";
  ASSERT_EQ(d.node(dialog)->symbolName(), "SaveDialog");
  checkRows(d, dialog, kDialog);
  EXPECT_EQ(d.node(dialog)->parent(), screen.get()) << "the dialog stays open";
  EXPECT_EQ(d.screen(), "Player_Mask_3");
}

}  // namespace
}  // namespace makeover_test
