/*
 * Runs whole scripts through a harness session on the probe library and compares the printed
 * lines, exit status, error text and written files with exact expectations. The fixture gives each
 * test its own output folder, and its `run` builds a new session per script, so the clock and the
 * game start afresh while files in the folder stay for the length of the test. Times are in whole
 * milliseconds, rounded down. Ticks come 30 to a second, so they print as 33, 66, 100, 133 and so
 * on.
 */
#include <gtest/gtest.h>
#include <spng.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HarnessProbe.h"
#include "headless/HarnessOutput.h"
#include "headless/HarnessScript.h"
#include "headless/HarnessSession.h"
#include "runtime/Library.h"
#include "support/FontFolders.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  // Stays -1 until the session returns, a value the tests never accept.
  int status = -1;
  std::vector<std::string> lines;
  std::string err;
};

// Built on first use and then shared, so the library is loaded with the same registry that the
// sessions are given.
const rt::ClassRegistry& probeClasses() {
  static const rt::ClassRegistry registry = [] {
    rt::ClassRegistry r;
    HarnessProbe::registerIn(r);
    return r;
  }();
  return registry;
}

// Loads the library a single time for the whole test program. A failed load is reported by that
// one attempt, and later calls return the same null pointer.
std::shared_ptr<const rt::Library> probeLibrary() {
  static const std::shared_ptr<const rt::Library> library = [] {
    auto lib = rt::Library::load(MAKEOVER_FIXTURES "/harness", probeClasses(), testing_support::withSystemFonts());
    EXPECT_TRUE(lib.ok()) << lib.error();
    return lib.ok() ? lib.value() : nullptr;
  }();
  return library;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> ofKind(const std::vector<std::string>& lines, const std::string& kind) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    const auto sp = l.find(' ');
    // A line reads time, kind, text. Comparing the kind together with the space after it keeps
    // `saved` lines out of a search for `save`. A `print` without text still matches, as its line
    // ends in that space.
    if (sp != std::string::npos && l.compare(sp + 1, kind.size() + 1, kind + " ") == 0) out.push_back(l);
  }
  return out;
}

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Lets the test framework print a colour in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Rgb at(int x, int y) const {
    // Rows follow one another with four bytes per pixel: in a picture 40 wide, x 5 and y 1 give
    // (40 + 5) * 4 = 180. The coordinates are not checked, so callers test the width first. Alpha
    // is left out of the result.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

// Gives a picture of width 0 when the header or the pixels cannot be decoded, because the size is
// filled in as the last step. A width check in a test therefore also covers a missing or broken
// file.
Picture decodePng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture p;
  // The context reads from `bytes` without copying it, so the buffer is declared first and
  // outlives it.
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return p;
  size_t size = 0;
  // Four bytes for each pixel, so a 40 by 40 picture takes 6400.
  spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  p.rgba.resize(size);
  if (spng_decode_image(ctx.get(), p.rgba.data(), size, SPNG_FMT_RGBA8, 0) != 0) return Picture{};
  p.width = static_cast<int>(ihdr.width);
  p.height = static_cast<int>(ihdr.height);
  return p;
}

class HarnessSessionTest : public ::testing::Test {
 protected:
  // Picks a path unique to this process and test and clears it, but does not create it: making the
  // output folder is left to the session. Tests that need something in the folder beforehand
  // create it themselves.
  void SetUp() override {
    static std::atomic<int> serial{0};
    out_ =
        fs::temp_directory_path() / ("harness-session-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(out_);
  }
  void TearDown() override { fs::remove_all(out_); }

  Outcome run(const std::string& script, const std::string& domain = "localhost") {
    platform::HeadlessOptions options;
    options.outDir = out_.string();
    options.domain = domain;
    std::ostringstream out, err;
    std::istringstream in(script);
    Outcome r;
    {
      // The session ends with this block, before the streams are read, so whatever it writes while
      // it is torn down is part of the outcome too.
      platform::HarnessSession session(probeLibrary(), probeClasses(), options, out, err);
      r.status = session.run(in);
    }
    r.lines = splitLines(out.str());
    r.err = err.str();
    return r;
  }

  fs::path out_;
};

// The tap takes no time, so its 100 ms timer is still pending at 99 and fires when `wait 1`
// reaches 100. The next tick is at 133.33, and half a millisecond more makes 133.83, which still
// prints as 133. `ticks 0` leaves the clock alone.
TEST_F(HarnessSessionTest, ClockMovesOnlyWithWaitTicksAndDelaysComeDueOnTime) {
  const Outcome r =
      run("tap later_btn\n"
          "wait 99\n"
          "print a\n"
          "wait 1\n"
          "ticks 1\n"
          "print b\n"
          "ticks 0\n"
          "print c\n"
          "wait 0.5\n"
          "print d\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines, (std::vector<std::string>{"0 trace probe ready", "0 trace first", "0 trace second", "99 print a",
                                               "100 trace later", "133 print b", "133 print c", "133 print d"}));
}

// Reads elements at the start and again after three ticks, at 100 ms. By then the mover is on
// frame 4 and its square has gone three times 10 px, from x 100 to 130. The mover itself stays at
// x 0 while its bounds start at 130, because the position is its own and the bounds are those of
// its contents.
TEST_F(HarnessSessionTest, StateLinesGiveEveryFieldInOrder) {
  const Outcome r =
      run("state mover.square\n"
          "state bell_btn\n"
          "state lamp\n"
          "state nothere\n"
          "state bell_btn.inner\n"
          "ticks 3\n"
          "state mover\n"
          "state @root.[2].[0]\n"
          "state @root.[99]\n"
          "state @root\n"
          "state @root.[0]\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {
      "0 state mover.square present=1 name=square symbol=Square class=- frame=1 frames=1 playing=0 visible=1 x=100 "
      "y=100 sx=1 sy=1 rot=0 w=40 h=40 hand=0 bounds=100,100,140,140 children=0",
      "0 state bell_btn present=1 name=bell_btn symbol=Pad class=- frame=1 frames=1 playing=0 visible=1 x=100 y=400 "
      "sx=1 sy=1 rot=0 w=60 h=40 hand=1 bounds=100,400,160,440 children=0",
      "0 state lamp present=1 name=lamp symbol=Lamp class=- frame=1 frames=4 playing=1 visible=1 x=650 y=150 sx=1 "
      "sy=1 rot=0 w=60 h=60 hand=0 bounds=620,120,680,180 children=1",
      "0 state nothere missing",
      "0 state bell_btn.inner missing",
      "100 state mover present=1 name=mover symbol=Mover class=- frame=4 frames=30 playing=1 visible=1 x=0 y=0 sx=1 "
      "sy=1 rot=0 w=40 h=40 hand=0 bounds=130,100,170,140 children=1",
      "100 state @root.[2].[0] present=1 name=square symbol=Square class=- frame=1 frames=1 playing=0 visible=1 x=130 "
      "y=100 sx=1 sy=1 rot=0 w=40 h=40 hand=0 bounds=130,100,170,140 children=0",
      "100 state @root.[99] missing",
  };
  const auto states = ofKind(r.lines, "state");
  // The two extra lines, for the root and its first child, are checked in parts below instead of
  // in full.
  ASSERT_EQ(states.size(), expected.size() + 2);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(states[i], expected[i]);
  EXPECT_NE(states[8].find(" name=- symbol=ProbeRoot class=HarnessProbe frame=1 frames=1 "), std::string::npos)
      << states[8];
  EXPECT_NE(states[8].find(" children=11"), std::string::npos) << states[8];
  // The first child of the root has no name, symbol or class, and each of these shows as a dash.
  EXPECT_NE(states[9].find("present=1 name=- symbol=- class=- "), std::string::npos) << states[9];
}

// Two ticks bring the clock to 66 ms and the lamp to frame 3. The indent grows by two spaces with
// each level, and the index in brackets is the one a path takes.
TEST_F(HarnessSessionTest, TreeShowsEachElementIndentedWithItsIndex) {
  const Outcome r = run("ticks 2\ntree lamp\ntree\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto tree = ofKind(r.lines, "tree");
  ASSERT_GE(tree.size(), 2u);
  EXPECT_EQ(tree[0], "66 tree lamp name=lamp symbol=Lamp frame=3 visible=1");
  EXPECT_EQ(tree[1], "66 tree   [0] name=- symbol=- frame=1 visible=1");
  // The first two lines come from `tree lamp`; the plain `tree` after it starts at the root.
  const std::vector<std::string> whole(tree.begin() + 2, tree.end());
  // The root, its 11 children, and one child each of mover, lamp and puck.
  ASSERT_EQ(whole.size(), 15u);
  EXPECT_EQ(whole[0], "66 tree @root name=- symbol=ProbeRoot frame=1 visible=1");
  EXPECT_EQ(whole[2], "66 tree   [1] name=container symbol=Container frame=1 visible=1");
  EXPECT_EQ(whole[3], "66 tree   [2] name=mover symbol=Mover frame=3 visible=1");
  // Children follow their parent directly, so the square comes between the mover and the next
  // child of the root.
  EXPECT_EQ(whole[4], "66 tree     [0] name=square symbol=Square frame=1 visible=1");
  EXPECT_EQ(whole.back(), "66 tree   [10] name=later_btn symbol=Pad frame=1 visible=1");
}

// The lamp reaches frame 3 on the second tick, at 66 ms, and asking for it again costs no time
// since it holds already. The square moves 10 px a tick from 100, so 150 takes five ticks, 166 ms,
// and `150.0` matches it as a number. A missing element satisfies `present 0`. The last three
// conditions hold at once, which leaves `done` at the same time.
TEST_F(HarnessSessionTest, UntilAdvancesTickByTickUntilTheFieldHolds) {
  const Outcome r =
      run("until lamp frame 3\n"
          "print at-frame-3\n"
          "until lamp frame 3\n"
          "print held-already\n"
          "until mover.square x 150.0\n"
          "print square-at-150\n"
          "until nothere present 0\n"
          "until lamp visible 1\n"
          "until lamp bounds 620,120,680,180\n"
          "print done\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ofKind(r.lines, "print"), (std::vector<std::string>{"66 print at-frame-3", "66 print held-already",
                                                                "166 print square-at-150", "166 print done"}));
}

// Taps on the bell and the hide pad alternate between two effects. The probe hides the pointer
// twice in one tap, yet a single line reports it. The domain given to `run` comes back at the end
// of the address.
TEST_F(HarnessSessionTest, ServicesReportEveryCallInOrder) {
  const Outcome r =
      run("tap bell_btn\n"
          "tap bell_btn\n"
          "tap link_btn\n"
          "tap hide_btn\n"
          "tap hide_btn\n"
          "wait 10\n"
          "tap bell_btn\n",
          "game.example");
  ASSERT_EQ(r.status, 0) << r.err;
  // The chime still plays when the script ends: tearing the game down is
  // not reported as the game stopping it.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"0 trace probe ready", "0 sound start Chime 250 2", "0 sound stop Chime",
                                               "0 url https://example.test/apps?from=game.example", "0 pointer hidden",
                                               "0 pointer shown", "10 sound start Chime 250 2"}));
}

// Before the first `dialog` command a save is accepted under the name the game suggests. An answer
// stays in force until the next one, and `accept` without a name returns to the suggested name, so
// the last save writes `probe.png` a second time.
TEST_F(HarnessSessionTest, SaveDialogFollowsTheLastAnswerGiven) {
  const Outcome r =
      run("tap save_btn\n"
          "dialog accept copy.png\n"
          "tap save_btn\n"
          "dialog accept pictures/deep.png\n"
          "tap save_btn\n"
          "dialog cancel\n"
          "tap save_btn\n"
          "dialog fail\n"
          "tap save_btn\n"
          "dialog accept\n"
          "wait 5\n"
          "tap save_btn\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto saves = ofKind(r.lines, "save");
  ASSERT_EQ(saves.size(), 6u);
  // The size depends on the encoder, so it is taken from the first save, and the later ones, being
  // the same picture, must repeat it.
  const std::string bytes = saves[0].substr(std::string("0 save probe.png ").size());
  // A PNG signature alone takes 8 bytes, so a real picture must be larger.
  ASSERT_GT(std::stoul(bytes), 8u);
  std::vector<std::string> expected = {"0 trace probe ready"};
  for (const char* outcome : {"0 saved probe.png", "0 saved copy.png", "0 saved pictures/deep.png",
                              "0 cancelled probe.png", "0 cancelled probe.png"}) {
    expected.push_back("0 save probe.png " + bytes);
    expected.push_back(outcome);
    // The completion callback runs after a successful save and not after a cancelled or failed
    // one, which both print `cancelled`.
    if (std::string(outcome).find("saved") != std::string::npos) expected.push_back("0 trace save completed");
  }
  expected.insert(expected.end(), {"5 save probe.png " + bytes, "5 saved probe.png", "5 trace save completed"});
  EXPECT_EQ(r.lines, expected);
  for (const char* f : {"probe.png", "copy.png", "pictures/deep.png"}) {
    ASSERT_TRUE(fs::is_regular_file(out_ / f)) << f;
    EXPECT_EQ(fs::file_size(out_ / f), std::stoul(bytes)) << f;
    const Picture p = decodePng(out_ / f);
    ASSERT_EQ(p.width, 40) << f;
    // The middle of the picture lies well inside the square, away from any softened edge.
    EXPECT_EQ(p.at(20, 20), (Rgb{0x33, 0x66, 0xCC})) << f;
  }
}

// `blocked` is an ordinary file, so no folder of that name can be made for the picture. The game
// sees a cancelled save and the script goes on to status 0, while the reason goes to the error
// stream.
TEST_F(HarnessSessionTest, SaveThatTheDiskRefusesIsCancelledWithAReason) {
  fs::create_directories(out_);
  std::ofstream(out_ / "blocked") << "a file where a folder should be";
  const Outcome r = run("dialog accept blocked/x.png\ntap save_btn\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto cancelled = ofKind(r.lines, "cancelled");
  EXPECT_EQ(cancelled, std::vector<std::string>{"0 cancelled probe.png"});
  // The one trace allowed is the probe's own `probe ready`.
  EXPECT_TRUE(ofKind(r.lines, "trace").size() == 1) << "no completion may run";
  EXPECT_NE(r.err.find("blocked"), std::string::npos) << r.err;
}

// The first tap swaps the screen at 250 ms, between two ticks, and the wait ends at the next tick,
// 266. The second tap starts there, so its swap comes at 266.67 + 250 = 516.67 and the wait ends
// at 533. `until-screen ScreenB` then holds already and takes no time. `@screen` is missing as
// long as the container is empty.
TEST_F(HarnessSessionTest, ScreensAreReportedAndReachableAsAtScreen) {
  const Outcome r =
      run("state @screen\n"
          "tap next_btn\n"
          "until-screen ScreenA\n"
          "print a\n"
          "state @screen.panel\n"
          "tap next_btn\n"
          "until @screen symbol ScreenB 1000\n"
          "print b\n"
          "until-screen ScreenB\n"
          "state @screen.panel\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ofKind(r.lines, "screen"), (std::vector<std::string>{"250 screen ScreenA", "516 screen ScreenB"}));
  EXPECT_EQ(ofKind(r.lines, "print"), (std::vector<std::string>{"266 print a", "533 print b"}));
  const auto states = ofKind(r.lines, "state");
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0], "0 state @screen missing");
  EXPECT_NE(states[1].find("266 state @screen.panel present=1 name=panel symbol=Panel "), std::string::npos);
  // The reported width already includes the scale: 150 at sx 0.5 means a panel 300 wide.
  EXPECT_NE(states[2].find(" x=300 y=180 sx=0.5 sy=1 rot=0 w=150 h=200 "), std::string::npos) << states[2];
}

// The third press on the bell is released away from the pad and is no click, so two sound lines
// remain. The sweep moves the pointer 100 px both ways in 10 steps with one tick to a step, which
// makes 333 ms. The puck ends at 200,350, 25 px left of and above the pointer at 225,375.
TEST_F(HarnessSessionTest, PointerCommandsDriveButtonsAndDrags) {
  const Outcome r =
      run("click 130 420\n"  // bell: start
          "move 130 420\n"
          "press\n"
          "release\n"  // bell: stop
          "move 135 420\n"
          "press\n"
          "move 500 500\n"
          "release\n"  // released off the pad: no click
          "move 125 275\n"
          "press\n"
          "sweep 125 275 225 375 10\n"
          "release\n"
          "state puck\n"
          "move 300 300\n"
          "state puck\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ofKind(r.lines, "sound"), (std::vector<std::string>{"0 sound start Chime 250 2", "0 sound stop Chime"}));
  const auto states = ofKind(r.lines, "state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_NE(states[0].find("333 state puck present=1 name=puck symbol=Puck class=- frame=1 frames=1 playing=1 "
                           "visible=1 x=200 y=350 "),
            std::string::npos)
      << states[0];
  // The pointer moved on to 300,300 after the release, and the puck must not have followed.
  EXPECT_NE(states[1].find(" x=200 y=350 "), std::string::npos) << "the drag ended on release: " << states[1];
}

// Takes one picture before the first tick and one after it. The second goes to a folder that does
// not exist yet, so the session has to create it.
TEST_F(HarnessSessionTest, ScreenshotShowsTheStageAsThePlayerSeesIt) {
  const Outcome r = run("screenshot start.png\nticks 1\nscreenshot shots/next.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ofKind(r.lines, "screenshot"),
            (std::vector<std::string>{"0 screenshot start.png", "33 screenshot shots/next.png"}));
  const Picture start = decodePng(out_ / "start.png");
  const Picture next = decodePng(out_ / "shots/next.png");
  ASSERT_EQ(start.width, 800);
  ASSERT_EQ(start.height, 600);
  ASSERT_EQ(next.width, 800);
  const Rgb stage{0xFF, 0xF4, 0xF8}, blue{0x33, 0x66, 0xCC};
  // The square first covers x 100 to 140 and then 110 to 150. So 145 turns from stage colour to
  // blue, and 105, inside it at first, ends up as stage.
  EXPECT_EQ(start.at(5, 5), stage);
  EXPECT_EQ(start.at(120, 120), blue);
  EXPECT_EQ(start.at(145, 120), stage);
  EXPECT_EQ(start.at(650, 150), (Rgb{0xFF, 0, 0}));
  EXPECT_EQ(start.at(130, 420), (Rgb{0xFF, 0xB0, 0xCC}));
  // One tick later the square has moved 10 px right and the lamp shows frame 2.
  EXPECT_EQ(next.at(145, 120), blue);
  EXPECT_EQ(next.at(105, 120), stage);
  EXPECT_EQ(next.at(650, 150), (Rgb{0, 0xFF, 0}));
}

// `print` drops the spaces around its text but keeps those within it, and a comment goes together
// with the carriage return behind it. Without text it still writes a line, which ends in a space.
// Blank lines and comment lines print nothing.
TEST_F(HarnessSessionTest, CommentsBlankLinesAndPrintText) {
  const Outcome r =
      run("# a whole-line comment\n"
          "\n"
          "   \t\n"
          "print   hello   world   # trailing comment\r\n"
          "print\n"
          "wait 10 # ten\n"
          "print done\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ofKind(r.lines, "print"), (std::vector<std::string>{"0 print hello   world", "0 print ", "10 print done"}));
}

TEST_F(HarnessSessionTest, ScriptErrorsEndTheRunWithOneErrorLine) {
  const struct {
    const char* script;
    int line;
    const char* time;
    const char* message;
  } cases[] = {
      {"frobnicate", 1, "0", "unknown command 'frobnicate'"},
      {"\n# note\nwait abc", 3, "0", "malformed number 'abc'"},
      {"wait -5", 1, "0", "out of range"},
      {"wait nan", 1, "0", "malformed number 'nan'"},
      {"ticks 1.5", 1, "0", "malformed number '1.5'"},
      {"move 1", 1, "0", "missing arguments"},
      {"click 1 2 3", 1, "0", "too many arguments"},
      {"press now", 1, "0", "too many arguments"},
      {"tap nothere", 1, "0", "nothere names no element"},
      {"tap a..b", 1, "0", "empty part in path"},
      {"state", 1, "0", "missing arguments"},
      {"state lamp.[x]", 1, "0", "malformed child index '[x]'"},
      {"state lamp.[]", 1, "0", "malformed child index '[]'"},
      {"tree nothere", 1, "0", "nothere names no element"},
      {"wait 10\nuntil lamp frame 9 100", 2, "110", "timed out after 100 ms: lamp frame is"},
      {"until nothere frame 1 50", 1, "50", "nothere frame is missing, not 1"},
      {"until lamp colour 1", 1, "0", "unknown state field 'colour'"},
      {"until lamp frame two", 1, "0", "malformed number 'two'"},
      {"until lamp frame", 1, "0", "missing arguments"},
      {"until-screen Nope 100", 1, "100", "timed out after 100 ms: the screen is none, not Nope"},
      {"sweep 0 0 1 1 0", 1, "0", "at least 1 step"},
      {"sweep 0 0 1 1", 1, "0", "missing arguments"},
      {"dialog maybe", 1, "0", "unknown dialog answer 'maybe'"},
      {"dialog cancel now", 1, "0", "too many arguments"},
      {"dialog accept ../x.png", 1, "0", "must lie inside the output folder"},
      {"screenshot ../x.png", 1, "0", "must lie inside the output folder"},
      {"screenshot /tmp/x.png", 1, "0", "must lie inside the output folder"},
      {"print ok\nwait 10\nbogus", 3, "10", "unknown command 'bogus'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The added `print` shows whether the session goes on after the error.
    const Outcome r = run(std::string(c.script) + "\nprint after\n");
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.lines.empty());
    const std::string prefix = std::string(c.time) + " error ";
    // A search with `rfind` from position 0 can match nowhere but at the start, so this tests how
    // the line begins.
    EXPECT_EQ(r.lines.back().rfind(prefix, 0), 0u) << r.lines.back();
    EXPECT_NE(r.lines.back().find(c.message), std::string::npos) << r.lines.back();
    EXPECT_EQ(ofKind(r.lines, "error").size(), 1u);
    // One script prints `ok` before it fails, so a single line is allowed; a second would be the
    // added one.
    EXPECT_TRUE(ofKind(r.lines, "print").size() <= 1) << "nothing runs after the error";
    EXPECT_EQ(r.err.rfind("script line " + std::to_string(c.line) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Does not fix which inputs are accepted, just that each run returns 0 or 1 and that an error line
// appears exactly when it returns 1. Among them are numbers near the limits of a double, bytes
// that are not valid text, and a line of 100000 characters, which is above the length limit.
TEST_F(HarnessSessionTest, HostileLinesEndInAnErrorOrNothingNeverACrash) {
  std::string deepPath = "state ";
  for (int i = 0; i < 5000; ++i) deepPath += "a.";
  // Completes the path with a 5001st part, so it is unusually long but has no empty part at its
  // end.
  deepPath += "a";
  const std::string cases[] = {
      "####",
      "wait",
      "wait 1e13",
      "ticks 99999999999",
      "tap [0]",
      "state [0].[0].[0].[0].[0]",
      "state @screen.[0]",
      "state .",
      "state @root.",
      "state @root.@root",
      "tree @root.[1]",
      "until @root frame 1 0",
      "until lamp frame 1e400",
      "until lamp x 5 -1",
      "sweep 1e300 1e300 -1e300 -1e300 3",
      "click -1e300 1e300",
      "move 0.1 -0.1\npress\npress\nrelease\nrelease",
      std::string("print \x01\x02\xff"),
      std::string("\xff\xfe garbage"),
      "dialog",
      "screenshot",
      "screenshot .",
      "screenshot dir/",
      std::string(100000, 'a'),
      deepPath,
  };
  for (const auto& script : cases) {
    // Cut short so that a failure does not print the longest scripts in full.
    SCOPED_TRACE(script.substr(0, 60));
    const Outcome r = run(script + "\n");
    ASSERT_TRUE(r.status == 0 || r.status == 1);
    EXPECT_EQ(ofKind(r.lines, "error").size(), r.status == 1 ? 1u : 0u);
    if (r.status == 1) {
      EXPECT_EQ(r.err.rfind("script line ", 0), 0u) << r.err;
    }
  }
}

// Plants a symbolic link in the output folder before the script runs and checks that nothing
// arrives behind it. A linked folder on the way to the file is refused, while a link in place of
// the file itself is replaced.
TEST_F(HarnessSessionTest, OutputPathsNeverFollowALinkOutOfTheOutputFolder) {
  struct Case {
    const char* what;
    const char* link;    // planted inside --out, pointing outside it
    const char* script;  // writes through it
    bool refused;        // a script error (screenshot) or a cancelled save (dialog)
  };
  const Case cases[] = {
      {"screenshot through a linked folder", "shots", "screenshot shots/a.png\n", true},
      {"screenshot through a deeper linked folder", "deep/shots", "screenshot deep/shots/a.png\n", true},
      {"save through a linked folder", "pictures", "dialog accept pictures/p.png\ntap save_btn\n", true},
      {"screenshot onto a linked file name", "a.png", "screenshot a.png\n", false},
      {"save onto a linked file name", "p.png", "dialog accept p.png\ntap save_btn\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lies beside the output folder, not in it, so `TearDown` does not remove it and the loop has
    // to.
    const fs::path outside = out_.string() + "-outside";
    fs::remove_all(out_);
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::create_directories((out_ / c.link).parent_path());
    // The kind of link follows from its name: one with `.png` in it stands for a file, any other
    // for a folder.
    const bool folder = std::string(c.link).find(".png") == std::string::npos;
    if (folder) {
      fs::create_directory_symlink(outside, out_ / c.link);
    } else {
      // Four known bytes, so a changed size shows that something wrote through the link.
      std::ofstream(outside / "victim.png") << "keep";
      fs::create_symlink(outside / "victim.png", out_ / c.link);
    }
    const Outcome r = run(c.script);
    // Behind a folder link nothing may appear at all; behind a file link the victim must still
    // have its 4 bytes.
    EXPECT_TRUE(fs::is_empty(outside) || (!folder && fs::file_size(outside / "victim.png") == 4))
        << "something was written outside the output folder";
    if (c.refused) {
      // A refused screenshot is a script error and ends with status 1, but a refused save is an
      // answer to the game and leaves the status at 0.
      const bool errorLine = r.status == 1 && ofKind(r.lines, "error").size() == 1;
      const bool cancelled = r.status == 0 && ofKind(r.lines, "cancelled").size() == 1;
      EXPECT_TRUE(errorLine || cancelled) << r.err;
    } else {
      // The link itself is replaced by the file; what it pointed at stays.
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_FALSE(fs::is_symlink(out_ / c.link));
      EXPECT_TRUE(fs::is_regular_file(out_ / c.link));
    }
    fs::remove_all(outside);
  }
}

// Control characters and broken bytes are written as `\x` and two hex digits, and a backslash is
// doubled so that it cannot be mistaken for such a code. Valid UTF-8 such as é passes unchanged.
// The sequences e2 80 a8 and c2 85 are valid as well, but they encode line breaks in Unicode, so
// they are escaped byte by byte.
TEST_F(HarnessSessionTest, EveryPrintedLineIsOneLineWhateverItsText) {
  struct Case {
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"tab\there", "tab\\x09here"},
      {"a\rb", "a\\x0db"},
      {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"line\xe2\x80\xa8sep", "line\\xe2\\x80\\xa8sep"},
      {"c1\xc2\x85", "c1\\xc2\\x85"},
      {"bad\xff", "bad\\xff"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::HarnessOutput::escape(c.text), c.printed) << c.text;
    // Checks the same text a second time through a script, to show that printed lines really go
    // through `escape`.
    const Outcome r = run("print " + c.text + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ofKind(r.lines, "print"), std::vector<std::string>{"0 print " + c.printed});
  }
  // A domain string with a line break cannot forge a line either.
  const Outcome forged = run("tap link_btn\n", "x\n99999 saved FORGED.png");
  ASSERT_EQ(forged.status, 0) << forged.err;
  // The text after the break has the exact form of a `saved` line, so if the break came through,
  // both checks here would find it.
  for (const auto& line : forged.lines) EXPECT_NE(line.rfind("99999 ", 0), 0u) << line;
  EXPECT_EQ(ofKind(forged.lines, "saved"), std::vector<std::string>{});
}

// The line before the long one still prints, so the length is checked as the script is read, not
// for the whole script in advance.
TEST_F(HarnessSessionTest, AScriptLineLongerThanTheLimitEndsTheRun) {
  const std::string longLine = "print " + std::string(platform::kMaxScriptLine, 'x');
  const Outcome r = run("print before\n" + longLine + "\nprint after\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ofKind(r.lines, "print"), std::vector<std::string>{"0 print before"});
  ASSERT_EQ(ofKind(r.lines, "error").size(), 1u);
  EXPECT_NE(r.err.find("script line 2: the line is longer than 65536 characters"), std::string::npos) << r.err;
  // Just under the limit is an ordinary line.
  const Outcome fits = run(std::string("print ") + std::string(platform::kMaxScriptLine - 6, 'y') + "\n");
  // `print ` has 6 characters, so the line comes to exactly the limit, which is still accepted;
  // the newline does not count.
  EXPECT_EQ(fits.status, 0) << fits.err;
}

// An ordinary file stands where the folder should be. The session fails at time 0 before it runs
// the script, so the error is the sole line, without even the probe's trace.
TEST_F(HarnessSessionTest, OutputFolderThatCannotBeMadeIsReported) {
  fs::create_directories(out_.parent_path());
  std::ofstream(out_) << "a file, not a folder";
  const Outcome r = run("print never\n");
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].rfind("0 error cannot create the output folder", 0), 0u) << r.lines[0];
  fs::remove(out_);
}

}  // namespace
