/*
 * Plays the shell of the game on the bundled assets: start-up, the moves between screens, the
 * music toggle and the links that open pages. Most tests build a fresh GameDriver, count ticks to
 * the title, tap controls by name, and then read back what the game did as recorded lines, each
 * with a kind such as "trace", "sound" or "url", a text and a time. The lines pile up from the
 * start of the game, so a test about one action calls clearLines just before it. The table tests
 * need no game and hand JSON text straight to LinkTable::parse.
 */
#include <gtest/gtest.h>

#include "runtime/Button.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

// Tick k comes at k * 1000 / 30 ms: the intro's frame 340 is shown at tick
// 339, the root shows frame 2 at tick 340 and frame 3 at tick 341.
constexpr int kTitleTick = 341;

// Needs a driver that has not ticked yet, as the ticks are counted from the start of the game. A
// failed ASSERT here leaves only this helper; the calling test goes on.
void toTitle(GameDriver& d) {
  d.ticks(kTitleTick);
  ASSERT_EQ(d.screen(), "SplashScreen");
}

TEST(Shell, TheTitleAppearsTwoTicksAfterTheIntroEndsAndThenTheMusicStarts) {
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  // One tick short of the title, at tick 340: the root already shows frame 2, but there is no
  // screen yet.
  d.ticks(kTitleTick - 1);
  EXPECT_EQ(d.screen(), "");
  EXPECT_EQ(d.as<rt::Clip>("@root")->currentFrame(), 2);
  d.ticks(1);
  EXPECT_EQ(d.screen(), "SplashScreen");
  // Also keeps the call to back() below off an empty list.
  ASSERT_GE(d.lines().size(), 3u);
  // f2, then the screen, then the music, all at the same moment.
  std::vector<std::string> got;
  for (const auto& l : d.lines()) got.push_back(l.kind + " " + l.text);
  const std::vector<std::string> expected = {"trace f2", "screen SplashScreen", "sound start BgMusic 0 9999"};
  EXPECT_EQ(got, expected);
  // The last line is the music's start, at 341 * 1000 / 30 = 11366.67 ms.
  EXPECT_NEAR(d.lines().back().time, kTitleTick * 1000.0 / 30, 1e-6);
  d.ticks(100);
  EXPECT_EQ(d.as<rt::Clip>("@root")->currentFrame(), 3) << "the root rests on frame 3";
}

TEST(Shell, EveryMenuTransitionLoadsAFreshScreen) {
  struct Case {
    std::vector<std::string> taps;  // from the title screen
    std::string screen;
  };
  // The taps run in order, and "@screen" means whatever screen is up at that moment: in the third
  // case the first help_btn is the title's and the second is the one on HelpScreen.
  const std::vector<Case> cases = {
      {{"@screen.playBtn"}, "GamePlay"},
      {{"@screen.help_btn"}, "HelpScreen"},
      {{"@screen.help_btn", "@screen.help_btn"}, "GamePlay"},
      {{"@screen.playBtn", "@screen.Back_btn"}, "SplashScreen"},
      {{"@screen.playBtn", "@screen.Panle_mc1"}, "Player_Mask_1"},
      {{"@screen.playBtn", "@screen.Panle_mc2"}, "Player_Mask_2"},
      {{"@screen.playBtn", "@screen.Panle_mc3"}, "Player_Mask_3"},
      {{"@screen.playBtn", "@screen.Panle_mc4"}, "Player_Mask_4"},
  };
  for (const auto& c : cases) {
    // A new game for each case, so that no screen or toggle state carries over from the case
    // before.
    GameDriver d(MAKEOVER_ASSETS);
    toTitle(d);
    for (const auto& t : c.taps) d.tap(t);
    EXPECT_EQ(d.screen(), c.screen) << c.taps.back();
    // A single child shows that the old screen left the container when the new one came in.
    EXPECT_EQ(d.as<rt::Clip>("@root.container")->numChildren(), 1u);
  }
}

TEST(Shell, ModelSelectionMarksItsPanelsAsButtonsAndTracesOnce) {
  GameDriver d(MAKEOVER_ASSETS);
  toTitle(d);
  // Drops the "f2" trace of the start-up, so the list below holds only what the tap caused.
  d.clearLines();
  d.tap("@screen.playBtn");
  EXPECT_EQ(d.texts("trace"), std::vector<std::string>{"Level 1 tracing..."});
  for (const char* p : {"@screen.Panle_mc1", "@screen.Panle_mc4", "@screen.Back_btn"})
    EXPECT_TRUE(d.as<rt::Clip>(p)->buttonMode()) << p;
}

TEST(Shell, ThePrivacyLinkOpensItsPageWithoutAHandOrAScreenChange) {
  GameDriver d(MAKEOVER_ASSETS);
  toTitle(d);
  auto link = d.as<rt::Clip>("@screen.privacy_policy");
  EXPECT_FALSE(link->buttonMode());
  const auto c = d.centre("@screen.privacy_policy");
  // Hovers without pressing; the cursor has to be read before the tap acts.
  d.move(c.x, c.y);
  EXPECT_NE(d.runtime().cursor(), rt::Cursor::Hand);
  d.tap("@screen.privacy_policy");
  EXPECT_EQ(d.texts("url"), std::vector<std::string>{"https://petalpixel.studio/privacy-policy.html"});
  EXPECT_EQ(d.screen(), "SplashScreen");
  d.clearLines();
  d.tap("@screen.Morebtn");
  EXPECT_TRUE(d.texts("url").empty()) << "the title's Morebtn has no handler";
}

TEST(Shell, TheMusicToggleSwitchesOffAndOnRestartingThePiece) {
  GameDriver d(MAKEOVER_ASSETS);
  toTitle(d);
  // The name has no "@screen." prefix because the toggle lives outside the screens. The same
  // object is checked before and after the screen change.
  auto toggle = d.as<rt::Clip>("songs_btn");
  EXPECT_TRUE(toggle->buttonMode());
  d.clearLines();
  d.tap("songs_btn");
  EXPECT_EQ(toggle->currentFrame(), 2);
  d.tap("@screen.playBtn");  // screens change under the music; the toggle stays
  EXPECT_EQ(toggle->currentFrame(), 2);
  d.tap("songs_btn");
  EXPECT_EQ(toggle->currentFrame(), 1);
  // Switching off is quiet; switching on is answered once the music plays.
  const std::vector<std::string> expected = {"stop BgMusic", "start BgMusic 0 9999", "start Tap 0 0"};
  // texts() gives the text without its kind, hence "start BgMusic" here and "sound start BgMusic"
  // in the start-up test.
  EXPECT_EQ(d.texts("sound"), expected);
  d.ticks(30);
  EXPECT_EQ(toggle->currentFrame(), 1) << "the toggle holds still on its frame";
}

TEST(Shell, BeforeTheTitleTheToggleTakesNoClicks) {
  GameDriver d(MAKEOVER_ASSETS);
  d.ticks(10);
  EXPECT_EQ(d.node("songs_btn"), nullptr);
  // Clicked by position, since there is no node to name yet.
  d.click(32, 30);  // where the toggle will stand
  EXPECT_TRUE(d.texts("sound").empty());
}

TEST(Links, TrackedEntriesCarryTheQueryWithTheDomainReadAtThatMoment) {
  GameDriver d(MAKEOVER_ASSETS, "first.example");
  struct Case {
    const char* entry;
    const char* domain;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"sibling1", "first.example",
       "https://"
       "petdoctor.petalpixel.games?utm_medium=doctor_model_glow_up_makeover&utm_campaign=model_glow_up_makeover&utm_"
       "source=first.example"},
      {"sibling4", "a b&c",
       "https://petalpixel.studio/apps/"
       "van-life?utm_medium=van_model_glow_up_makeover&utm_campaign=model_glow_up_makeover&utm_source=a b&c"},
      {"moreGames", "ignored", "https://petalpixel.studio/go/store"},
      {"gallery5", "ignored", "https://petalpixel.studio/go/ice-cream-truck"},
      {"placeholder", "ignored", "https://example.com/"},
  };
  // One game serves all the cases. The domain is changed before each call, so an address built
  // with the domain given at construction would fail from the second case on; entries without
  // medium and campaign must come out with no query at all.
  for (const auto& c : cases) {
    d.setDomain(c.domain);
    d.clearLines();
    openLink(d.runtime(), c.entry);
    EXPECT_EQ(d.texts("url"), std::vector<std::string>{c.url}) << c.entry;
  }
}

TEST(Links, AMalformedOrIncompleteTableIsRefusedNamingTheEntry) {
  struct Case {
    const char* what;
    std::string body;
    std::string message;
  };
  // The complete table with the entry `name` given as `entry` instead (or added).
  auto table = [](const std::string& name = "", const std::string& entry = "") {
    // A known name is left out by the loops and put back with the given entry; an unknown one such
    // as sibling5 matches nothing and is added to the full set. With no name the table has 11
    // plain and 4 sibling entries.
    std::string body = R"({"links": {)";
    const char* names[] = {"privacyPolicy", "moreGames", "placeholder", "gallery1", "gallery2", "gallery3",
                           "gallery4",      "gallery5",  "gallery6",    "gallery7", "gallery8"};
    for (const char* n : names)
      if (n != name) body += std::string("\"") + n + R"(": {"address": "https://a.example/)" + n + "\"},";
    for (int i = 1; i <= 4; ++i)
      if ("sibling" + std::to_string(i) != name)
        body += "\"sibling" + std::to_string(i) +
                R"(": {"address": "https://s.example", "medium": "m_c", "campaign": "c"},)";
    if (!name.empty()) body += "\"" + name + "\": " + entry;
    // With no name given, the last sibling leaves a trailing comma, which JSON does not allow.
    if (body.back() == ',') body.pop_back();
    return body + "}}";
  };
  const std::vector<Case> cases = {
      {"not JSON", "{", "links.json: is not valid JSON"},
      {"complete", table(), ""},
      {"unknown entry", table("sibling5", R"({"address": "https://x.example"})"), "entry sibling5: is not an entry"},
      {"not http", table("gallery1", R"({"address": "file:///etc/passwd"})"),
       "entry gallery1: \"address\" must be an http"},
      {"tracked without medium", table("sibling2", R"({"address": "https://x.example"})"),
       "entry sibling2: a tracked entry needs"},
  };
  for (const auto& c : cases) {
    auto t = LinkTable::parse(c.body, "links.json");
    // An empty message marks a table that must be accepted.
    if (c.message.empty()) {
      EXPECT_TRUE(t) << c.what << ": " << (t ? "" : t.error());
    } else {
      ASSERT_FALSE(t) << c.what;
      // Looks for a part of the error only, so the wording around the entry and its reason may
      // change freely.
      EXPECT_NE(t.error().find(c.message), std::string::npos) << c.what << ": " << t.error();
    }
  }
  // Valid JSON with a good entry, yet still refused because the others are absent.
  auto missing = LinkTable::parse(R"({"links": {"privacyPolicy": {"address": "https://a.example"}}})", "links.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("entry moreGames: is missing"), std::string::npos) << missing.error();
}

}  // namespace

namespace {

// The shipped art places the finish stage's Morebtn as its own element, so
// one click opens the store page once.
TEST(Links, OneClickOnTheFinishStagesMoreButtonOpensTheStoreOnce) {
  GameDriver d(MAKEOVER_ASSETS);
  d.ticks(kTitleTick);
  d.tap("@screen.playBtn");
  d.tap("@screen.Panle_mc1");
  // Jumps straight to the finish stage instead of playing the stages before it. The lines are
  // cleared after the jump, so only the tap can account for the address.
  d.as<rt::Clip>("@screen.mcCheese")->gotoAndStop(10);
  d.clearLines();
  d.tap("@screen.mcCheese.Morebtn");
  EXPECT_EQ(d.texts("url"), std::vector<std::string>{"https://petalpixel.studio/go/store"});
}

}  // namespace
