/*
 * Runs the finished makeover program as a child process and judges it by its output lines, error
 * text, exit status and the pictures it writes. Each test gets its own temporary folder, builds a
 * command line, feeds commands from a script file or through standard input, and then calls
 * finish() to collect the rest of the output and the status. Output lines have the form "TIME KIND
 * REST", and ofKind picks out those a test cares about. The statuses told apart are 0 for a normal
 * end, 1 for script or recorder errors, 2 for library faults and 64 for a command line that is
 * refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HarnessProcess.h"

namespace fs = std::filesystem;

namespace {

// The whole program: the command line, the bundled library and the real game.
class HarnessBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // tests within one program apart. Process ids are reused, so anything left under the same name
    // is removed first.
    static std::atomic<int> serial{0};
    dir_ =
        fs::temp_directory_path() / ("harness-binary-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The extra arguments follow the fixed ones. Tests that need another asset folder or another
  // mode build their own list instead.
  std::vector<std::string> headless(std::vector<std::string> extra) {
    std::vector<std::string> args = {MAKEOVER_BIN, "--headless", "--assets", MAKEOVER_ASSETS};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  std::string writeScript(const std::string& text) {
    const fs::path p = dir_ / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }
  static std::vector<std::string> ofKind(const std::vector<std::string>& lines, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      const auto sp = l.find(' ');
      // Compares the second word together with the space after it, so asking for "save" does not
      // also return "saved" lines. In "100 print pong" the space is at 3 and the comparison starts
      // at 4. A line that ends right after its kind is not matched.
      if (sp != std::string::npos && l.compare(sp + 1, kind.size() + 1, kind + " ") == 0) out.push_back(l);
    }
    return out;
  }

  fs::path dir_;
};

// The first backticked word of each row of the table under `header` in the
// harness contract: the commands, or the output kinds.
std::vector<std::string> contractWords(const std::string& header) {
  // If the document cannot be opened the loop never runs and the result is empty, which the
  // caller's minimum counts turn into a failure.
  std::ifstream doc(MAKEOVER_ASSETS "/../docs/harness.md");
  std::vector<std::string> words;
  std::string line;
  bool inTable = false;
  while (std::getline(doc, line)) {
    if (line.starts_with(header)) inTable = true;
    else if (inTable && line.empty()) break;
    else if (inTable && line.starts_with("| `")) {
      // Skips the three characters before the word and reads up to the next blank. A cell holding
      // several words keeps only the first, and the closing backtick is dropped only when it
      // touches that word. The heading and separator rows have no backtick there and are passed
      // over.
      std::istringstream cell(line.substr(3));
      std::string word;
      cell >> word;
      if (word.ends_with('`')) word.pop_back();
      words.push_back(word);
    }
  }
  return words;
}

TEST_F(HarnessBinaryTest, HelpListsTheContractsCommandsAndOutputKindsInOneScreen) {
  HarnessProcess p({MAKEOVER_BIN, "--help"});
  ASSERT_TRUE(p.started());
  ASSERT_EQ(p.finish(), 0) << p.errors();
  EXPECT_LE(p.lines().size(), 25u) << "more than a terminal screen";
  std::string help;
  // Each line gets a space at both ends, so the search for " word " also finds a word that begins
  // or ends a line, but not one inside a longer word.
  for (const auto& l : p.lines()) help += " " + l + " ";
  const auto commands = contractWords("| command |");
  const auto kinds = contractWords("| kind |");
  ASSERT_GE(commands.size(), 10u) << "docs/harness.md lost its command table";
  ASSERT_GE(kinds.size(), 10u) << "docs/harness.md lost its output table";
  for (const auto& words : {commands, kinds})
    for (const auto& w : words) EXPECT_NE(help.find(" " + w + " "), std::string::npos) << w << " is not in --help";
}

TEST_F(HarnessBinaryTest, RunsAScriptFileToItsEndAgainstTheRealGame) {
  // None of these nested folders exists yet, so the picture can only appear if the program creates
  // the whole path.
  const fs::path out = dir_ / "made" / "on" / "demand";
  HarnessProcess p(headless({"--script",
                             writeScript("print hello\nuntil-screen SplashScreen\nprint splash\n"
                                         "wait 1000\nscreenshot shot.png\n"),
                             "--out", out.string()}));
  ASSERT_TRUE(p.started());
  ASSERT_EQ(p.finish(), 0) << p.errors();
  const auto prints = ofKind(p.lines(), "print");
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0], "0 print hello");
  const auto screens = ofKind(p.lines(), "screen");
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens[0].find(" screen SplashScreen"), std::string::npos) << screens[0];
  EXPECT_TRUE(fs::is_regular_file(out / "shot.png"));
  for (const auto& l : p.lines()) {
    // Every line is "TIME KIND REST" with a whole-millisecond time.
    const auto sp = l.find(' ');
    ASSERT_NE(sp, std::string::npos) << l;
    // The first character that is not a digit must be the first space. "1000 print x" gives 4 for
    // both, while "10.5 print x" would give 2 and 4 and fail.
    EXPECT_EQ(l.find_first_not_of("0123456789"), sp) << l;
  }
}

// The shots through the window's painter are the same stage: same lines
// out, a picture of the same size. (How close their pixels come to the
// plain renderer's is the game tests' to check, stage by stage.)
TEST_F(HarnessBinaryTest, WindowPainterShotsComeOutAsThePlainOnes) {
  const std::string script = writeScript("until-screen SplashScreen\nwait 1000\nscreenshot a.png\nscreenshot b.png\n");
  const std::string out = (dir_ / "shots").string();
  HarnessProcess plain(headless({"--script", script, "--out", out}));
  ASSERT_EQ(plain.finish(), 0) << plain.errors();
  // Both runs use the same folder so that their output can be compared line for line. Emptying it
  // in between ensures the pictures checked below come from the second run.
  fs::remove_all(out);
  HarnessProcess window(headless({"--script", script, "--out", out, "--window-painter"}));
  ASSERT_EQ(window.finish(), 0) << window.errors();
  EXPECT_EQ(window.lines(), plain.lines());
  for (const char* shot : {"a.png", "b.png"}) {
    ASSERT_TRUE(fs::is_regular_file(dir_ / "shots" / shot)) << shot;
    std::ifstream png(dir_ / "shots" / shot, std::ios::binary);
    std::string head(24, '\0');
    png.read(head.data(), 24);
    // A PNG has its width and height as two big-endian 32-bit numbers at bytes 16 to 23, after the
    // signature and the header chunk's length and type. 0x0320 is 800 and 0x0258 is 600. The
    // explicit length 8 is needed because the literal contains zero bytes, which would otherwise
    // end the string.
    EXPECT_EQ(head.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8)) << shot << ": 800 x 600";
  }
  // The option is refused outside the harness mode, with the status for a bad command line, rather
  // than being ignored.
  HarnessProcess refused({MAKEOVER_BIN, "--window-painter", "--check-assets", MAKEOVER_ASSETS});
  EXPECT_EQ(refused.finish(), 64);
  EXPECT_NE(refused.errors().find("--window-painter is for the harness"), std::string::npos) << refused.errors();
}

TEST_F(HarnessBinaryTest, AnswersEachCommandBeforeTheNextArrives) {
  HarnessProcess p(headless({"--out", dir_.string()}));
  ASSERT_TRUE(p.started());
  // Sends a command and reads until a line of the wanted kind arrives, passing over other kinds.
  // Input stays open meanwhile, so a program that held its answers back until end of input would
  // get "no answer" here.
  auto answerOf = [&](const std::string& command, const std::string& kind) -> std::string {
    p.send(command + "\n");
    while (auto line = p.readLine())
      if (!ofKind({*line}, kind).empty()) return *line;
    return "no answer";
  };
  EXPECT_EQ(answerOf("print ping", "print"), "0 print ping");
  // Two commands in one write are still run in order: the wait moves the clock from 0 to 100
  // before the print is stamped. Asking for a state takes no time, so the next two answers also
  // carry 100.
  EXPECT_EQ(answerOf("wait 100\nprint pong", "print"), "100 print pong");
  EXPECT_EQ(answerOf("state @root", "state").rfind("100 state @root present=1 ", 0), 0u);
  EXPECT_EQ(answerOf("state nothing.here", "state"), "100 state nothing.here missing");
  // Closing the input is an ordinary way to end a session and gives status 0.
  EXPECT_EQ(p.finish(), 0) << p.errors();
}

TEST_F(HarnessBinaryTest, ExitStatusTellsScriptErrorsFromLibraryFaults) {
  {
    HarnessProcess p(headless({"--script", writeScript("print a\n\nwait x\nprint b\n"), "--out", dir_.string()}));
    EXPECT_EQ(p.finish(), 1);
    ASSERT_FALSE(p.lines().empty());
    EXPECT_EQ(p.lines().back(), "0 error malformed number 'x' for wait");
    EXPECT_TRUE(ofKind(p.lines(), "print") == std::vector<std::string>{"0 print a"});
    EXPECT_NE(p.errors().find("script line 3: malformed number 'x'"), std::string::npos) << p.errors();
  }
  {
    HarnessProcess p(headless({"--script", (dir_ / "absent.txt").string(), "--out", dir_.string()}));
    EXPECT_EQ(p.finish(), 1);
    EXPECT_NE(p.errors().find("absent.txt"), std::string::npos) << p.errors();
  }
  {
    const fs::path broken = dir_ / "broken";
    fs::create_directories(broken);
    std::ofstream(broken / "library.json") << "{\"stage\": ";
    // The library file breaks off in the middle of its JSON. This must give 2, so that a driving
    // program can tell a broken library from a broken script.
    HarnessProcess p({MAKEOVER_BIN, "--headless", "--assets", broken.string(), "--out", dir_.string()});
    EXPECT_EQ(p.finish(), 2);
    EXPECT_NE(p.errors().find("library.json"), std::string::npos) << p.errors();
  }
}

// Bad input from the command line or in the library ends with a message
// and a status, never an abort, a hang or a wrong result.
TEST_F(HarnessBinaryTest, HostileInputEndsWithAMessageAndAStatus) {
  const fs::path library = dir_ / "library";
  fs::copy(MAKEOVER_ASSETS, library, fs::copy_options::recursive);
  // Replaces the first occurrence only. The assertion makes a case fail when the shipped library
  // no longer contains the text to be changed; it leaves just this lambda, so the case still runs
  // on.
  const auto replaceIn = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
  };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> args;
    int status;
    std::string message;  // on standard error
  };
  const std::string lib = library.string();
  // Endless bytes with no line break. As a script it gives status 1, as the last case shows, so
  // the cases that pass it and expect 2 or 64 also prove that their fault is found before the
  // script is read.
  const std::string zero = "/dev/zero";
  // Where the values matter: the forged medium would, if printed raw, put a second line in the
  // output that looks like a genuine "saved" record. 99999999999 does not fit the largest int,
  // 2147483647. Scale 16 turns an 800 x 600 stage into 12800 x 9600 pixels, far over the cap.
  const Case cases[] = {
      {"a number that overflows in the link table",
       [&] { replaceIn(library / "links.json", R"("https://example.com/")", "1e999"); },
       {"--check-assets", lib}, 2, "links.json: holds a number that fits no field at links.placeholder.address"},
      {"a link with a line break in its medium",
       [&] { replaceIn(library / "links.json", R"("van_model)", R"("van\n99999 saved FORGED.png)"); },
       {"--headless", "--assets", lib, "--script", zero}, 2, "entry sibling4: \"medium\" holds a control character"},
      {"a pipe listed as a symbol file",
       [&] {
         ::mkfifo((library / "pipe.json").c_str(), 0600);
         // Opening a pipe for reading normally waits for a writer, and none comes here. The loader
         // has to look at what kind of file it is before opening it, or this case would hang.
         replaceIn(library / "library.json", R"("root.json")", R"("pipe.json", "root.json")");
       },
       {"--check-assets", lib}, 2, "files: pipe.json: is a pipe, not a file"},
      {"a frame past the int range", [] {}, {"--render", "SplashScreen", "99999999999", "x.png"}, 64,
       "FRAME must be a whole number from 1 to 2147483647"},
      {"a render past the picture cap", [] {},
       {"--render", "SplashScreen", "1", (dir_ / "big.png").string(), "--scale", "16"}, 64,
       "pixels, over the 4096x4096 picture cap; use a smaller --scale"},
      {"a domain with a line break", [] {}, {"--headless", "--domain", "a\nb", "--script", zero}, 64,
       "--domain: the domain string holds a control character (0x0A)"},
      {"an endless script line", [] {}, {"--headless", "--script", zero, "--out", (dir_ / "out").string()}, 1,
       "script line 1: the line is longer than 65536 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh copy, so damage done by one prepare() cannot cause the
    // message expected by another.
    fs::remove_all(library);
    fs::copy(MAKEOVER_ASSETS, library, fs::copy_options::recursive);
    c.prepare();
    std::vector<std::string> args = {MAKEOVER_BIN};
    args.insert(args.end(), c.args.begin(), c.args.end());
    HarnessProcess p(args);
    EXPECT_EQ(p.finish(), c.status);
    EXPECT_NE(p.errors().find(c.message), std::string::npos) << p.errors();
  }
}

// A press on the title's Play button prints its click as a sound line like
// the music's, at the press; with the music toggle showing off, nothing.
TEST_F(HarnessBinaryTest, PrintsFrameSoundsAsSoundLinesUnlessTheMusicIsOff) {
  struct Case {
    const char* what;
    const char* before;
    std::vector<std::string> clicks;
  };
  const std::vector<Case> cases = {
      {"music on", "", {"sound start ButtonClick 0 0"}},
      {"music off", "tap songs_btn\n", {}},
  };
  for (const auto& c : cases) {
    // The optional tap on the music toggle comes before the tap on Play, so the sound setting is
    // already changed when the button is pressed.
    const std::string script = std::string("until-screen SplashScreen\n") + c.before +
                               "tap @screen.playBtn\nuntil-screen GamePlay\n";
    HarnessProcess p(headless({"--script", writeScript(script), "--out", dir_.string()}));
    ASSERT_EQ(p.finish(), 0) << c.what << ": " << p.errors();
    // Keeps the sound lines ending in " 0 0" and cuts off the time, so the result does not depend
    // on when the press fell. "1234 sound start ButtonClick 0 0" becomes "sound start ButtonClick
    // 0 0". Comparing whole lists also catches a click that is printed twice.
    std::vector<std::string> clicks;
    for (const auto& line : ofKind(p.lines(), "sound"))
      if (line.ends_with(" 0 0")) clicks.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

// The demonstration library is not the game: the binary still loads it and
// plays it, so every command works on a library with no game code at all.
TEST_F(HarnessBinaryTest, PlaysTheDemonstrationLibraryThroughEveryKindOfCommand) {
  HarnessProcess p({MAKEOVER_BIN, "--headless", "--assets", MAKEOVER_FIXTURES "/demo", "--out", dir_.string(),
                    "--script",
                    writeScript("state spinner\n"
                                "ticks 30\n"
                                "state spinner\n"
                                "until fill frame 40\n"
                                "wait 100\n"
                                "move 400 300\npress\nrelease\nclick 10 10\ntap playBtn\n"
                                "sweep 0 0 100 100 4\n"
                                "state @root.[5]\n"
                                "tree fill\n"
                                "screenshot demo.png\n"
                                "dialog cancel\ndialog fail\ndialog accept\n"
                                "print done\n")});
  ASSERT_TRUE(p.started());
  ASSERT_EQ(p.finish(), 0) << p.errors();
  const auto states = ofKind(p.lines(), "state");
  ASSERT_EQ(states.size(), 3u);
  EXPECT_NE(states[0].find("0 state spinner present=1 name=spinner symbol=Spinner class=- frame=1 frames=90"),
            std::string::npos)
      << states[0];
  // The 30 ticks take 1000 ms and move the spinner 30 frames on, from 1 to 31.
  EXPECT_NE(states[1].find("1000 state spinner present=1 name=spinner symbol=Spinner class=- frame=31"),
            std::string::npos)
      << states[1];
  EXPECT_NE(states[2].find("name=playBtn symbol=PlayButton class=- frame=1 frames=1 playing=0 visible=1 x=400 y=300"),
            std::string::npos)
      << states[2];
  // The last time stamp adds up everything before it, so a command that begins to take more or
  // less of the game's time shows up here.
  EXPECT_EQ(ofKind(p.lines(), "print"), std::vector<std::string>{"1533 print done"});
  EXPECT_TRUE(fs::exists(dir_ / "demo.png"));
}

// A benchmark plays a whole makeover again from its recording, in one stride
// of the clock or in a window's frames: each input must reach the game at
// the point of the run it was taken at, or the picture comes out otherwise.
TEST_F(HarnessBinaryTest, AReplayOfARecordedMakeoverPlaysItAgainToTheSamePicture) {
  // The playthrough tool writes the script for a whole makeover. Its output is read to the end
  // before pclose, whose result of 0 shows that the tool ran and succeeded.
  FILE* gen = ::popen("python3 '" MAKEOVER_ASSETS "/../tools/playthrough/playthrough.py' script 1", "r");
  ASSERT_NE(gen, nullptr);
  std::string script;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, gen)) > 0;) script.append(buf, n);
  ASSERT_EQ(::pclose(gen), 0);
  const fs::path recording = dir_ / "inputs.txt", played = dir_ / "played", replayed = dir_ / "replayed";
  HarnessProcess first(headless({"--script", writeScript(script + "print end\n"), "--out", played.string(),
                                 "--record", recording.string()}));
  ASSERT_TRUE(first.started());
  ASSERT_EQ(first.finish(), 0) << first.errors();
  const auto end = ofKind(first.lines(), "print");
  // Exactly one print line means the generated script prints nothing itself, so the print lines of
  // the two runs can be compared as they are.
  ASSERT_EQ(end.size(), 1u);
  const std::string endMs = end[0].substr(0, end[0].find(' '));

  // This script only waits until the time the first run ended, so every input must come from the
  // recording. Printing at that moment gives both runs the same closing line.
  HarnessProcess again(headless({"--script", writeScript("wait " + endMs + "\nprint end\n"), "--out",
                                 replayed.string(), "--replay", recording.string()}));
  ASSERT_TRUE(again.started());
  ASSERT_EQ(again.finish(), 0) << again.errors();
  // What the game did, line for line with its times; what the script
  // itself asked (states, trees) is not played again.
  auto gameLines = [&](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const char* kind : {"screen", "sound", "pointer", "url", "save", "saved", "trace", "print"})
      for (const auto& l : ofKind(lines, kind)) out.push_back(l);
    return out;
  };
  const auto expected = gameLines(first.lines());
  ASSERT_GE(ofKind(first.lines(), "saved").size(), 1u) << "the makeover did not reach its saved picture";
  EXPECT_EQ(gameLines(again.lines()), expected);
  // Returns the bytes of the first PNG the folder listing gives, or an empty string when there is
  // none.
  const auto picture = [](const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".png") {
        std::ifstream in(e.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
    return std::string();
  };
  const std::string made = picture(played);
  // Without this check, two runs that both saved nothing would count as equal pictures.
  ASSERT_FALSE(made.empty());
  // Compared as a plain condition so that a mismatch does not print the pictures' bytes.
  EXPECT_TRUE(made == picture(replayed)) << "the replayed makeover saved another picture";
}

TEST_F(HarnessBinaryTest, ARecorderThatCannotStartSaysWhyBeforeTheGameRuns) {
  const fs::path bad = dir_ / "bad.txt";
  std::ofstream(bad) << "0 move 1 2\n10 hover 3 4\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The recorder does not create missing folders for its file, unlike --out. Descriptor 2 is open
  // as the child's standard error and must be refused all the same.
  for (const Case& c : std::vector<Case>{
           {{"--replay", bad.string()}, "line 2: unknown kind 'hover'"},
           {{"--replay", (dir_ / "none.txt").string()}, "cannot open"},
           {{"--record", (dir_ / "no" / "such" / "folder.txt").string()}, "cannot write"},
           {{"--signal-fd", "2"}, "not an open descriptor"},
           {{"--signal-fd", "999"}, "not an open descriptor"},
       }) {
    HarnessProcess p(headless(c.args));
    ASSERT_TRUE(p.started());
    // With no script the program reads standard input, and an empty input would end with 0. Status
    // 1 therefore shows that the refusal came first.
    EXPECT_EQ(p.finish(), 1) << c.message;
    EXPECT_NE(p.errors().find(c.message), std::string::npos) << p.errors();
  }
}

}  // namespace

