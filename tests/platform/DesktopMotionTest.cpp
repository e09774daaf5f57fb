/*
 * Checks how three sources become one answer about reduced motion: a flag from the caller, the
 * output of a settings program, and GTK ini files. The first two tests give plain values to the
 * static functions that parse each source and combine them. The fixture's tests then run real
 * child programs beside files in a scratch directory, and poll a DesktopMotion object until it
 * gives its answer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "native/DesktopMotion.h"

namespace {

namespace fs = std::filesystem;
using platform::DesktopMotion;
using Motion = DesktopMotion::Motion;
// Stands for a source that says nothing, which must stay distinct from one that says false: only
// false asks for less motion.
constexpr std::optional<bool> kUnset = std::nullopt;

// Reduced is wanted as soon as the flag is set or either setting is false. A true in one source
// never cancels a false in the other, so both mixed rows expect Reduced.
TEST(DesktopMotion, AnyRequestForLessMotionIsHeard) {
  struct Case {
    bool asked;
    std::optional<bool> gnome, gtk;
    Motion want;
  };
  const Case cases[] = {
      {false, kUnset, kUnset, Motion::Full},    // a desktop that says nothing
      {true, kUnset, kUnset, Motion::Reduced},  // the command line alone
      {true, true, true, Motion::Reduced},      // ... wins over a desktop with animations on
      {false, false, kUnset, Motion::Reduced},  // GNOME turned them off
      {false, true, kUnset, Motion::Full},
      {false, kUnset, false, Motion::Reduced},  // a GTK desktop turned them off
      {false, true, false, Motion::Reduced},    // GNOME's default beside GTK's file saying off
      {false, false, true, Motion::Reduced},
      {false, true, true, Motion::Full},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopMotion::choose(c.asked, c.gnome, c.gtk), c.want)
        << c.asked << " " << c.gnome.value_or(2) << " " << c.gtk.value_or(2);
}

TEST(DesktopMotion, ReadsTheSettingsAsTheDesktopWritesThem) {
  struct Case {
    std::string text;
    std::optional<bool> want;
  };
  // Blanks and line ends around the word are ignored, but the word itself must be bare: a quoted
  // 'false' or an error message is no answer, not a false.
  const Case gsettings[] = {{"true\n", true},
                            {"false\n", false},
                            {"  false  ", false},
                            {"", kUnset},
                            {"No such schema “org.gnome.desktop.interface”\n", kUnset},
                            {"'false'", kUnset}};
  for (const auto& c : gsettings) EXPECT_EQ(DesktopMotion::gsettingsAnswer(c.text), c.want) << c.text;

  // The key counts only inside [Settings] and only when its whole name matches. A value that
  // cannot be read leaves the earlier one standing, so false followed by maybe stays false.
  const Case ini[] = {
      {"[Settings]\ngtk-enable-animations=0\n", false},
      {"[Settings]\r\ngtk-theme-name=Adwaita\r\n gtk-enable-animations = false \r\n", false},
      {"[Settings]\ngtk-enable-animations=TRUE\n", true},
      {"[Settings]\ngtk-enable-animations=false\ngtk-enable-animations=1\n", true},  // the last one counts
      {"[Settings]\ngtk-enable-animations=false\ngtk-enable-animations=maybe\n", false},
      {"[Settings]\n# gtk-enable-animations=0\n; gtk-enable-animations=0\n", kUnset},
      {"[Other]\ngtk-enable-animations=0\n[Settings]\ngtk-theme-name=X\n", kUnset},
      {"gtk-enable-animations=0\n", kUnset},  // outside any group
      {"[Settings]\ngtk-enable-animations-extra=0\n", kUnset},
      {"[Settings]\ngtk-enable-animations=0", false},  // no newline at the end
      {"", kUnset},
  };
  for (const auto& c : ini) EXPECT_EQ(DesktopMotion::gtkSetting(c.text), c.want) << c.text;
}

class DesktopMotionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's files.
    // Clearing the directory first removes what a process with the same id may have left behind.
    dir_ = fs::temp_directory_path() / ("desktop-motion-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string ini(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // DesktopMotion is given the path.
    std::ofstream(p) << text;
    return p.string();
  }
  // Polls as the window's loop does, a frame at a time, until the answer comes.
  static std::optional<Motion> answer(DesktopMotion& m) {
    // A thousand polls 10 ms apart give up after about ten seconds, so an answer that never comes
    // fails the comparison in the test instead of hanging it.
    for (int frame = 0; frame < 1000; ++frame) {
      if (auto got = m.poll()) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  fs::path dir_;
};

TEST_F(DesktopMotionRun, GnomesAnswerComesWithoutHoldingUpTheLoop) {
  const std::string on = ini("on.ini", "[Settings]\ngtk-enable-animations=1\n");
  // The file says animations are on, so Reduced can only come from the program's output. Its 0.2
  // second sleep keeps it running through the first poll.
  DesktopMotion m(false, {{"sh", "-c", "sleep 0.2; echo false"}, {on}});
  EXPECT_EQ(m.poll(), std::nullopt) << "the first frame does not wait for the settings program";
  EXPECT_EQ(answer(m), Motion::Reduced);
  EXPECT_EQ(m.poll(), std::nullopt) << "the answer is told once";
}

TEST_F(DesktopMotionRun, WithoutGnomeTheFirstGtkFileThatSaysDecides) {
  const std::string none = (dir_ / "missing.ini").string();
  const std::string silent = ini("silent.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
  const std::string user = ini("user.ini", "[Settings]\ngtk-enable-animations=true\n");
  const std::string system = ini("system.ini", "[Settings]\ngtk-enable-animations=false\n");
  const std::vector<std::string> noSuchProgram = {"no-such-settings-program-here"};
  // The missing file and the one without the key are passed over. The two files that do say
  // disagree, so swapping them in the second object must flip the answer.
  DesktopMotion userWins(false, {noSuchProgram, {none, silent, user, system}});
  EXPECT_EQ(answer(userWins), Motion::Full);
  DesktopMotion systemSays(false, {noSuchProgram, {none, silent, system, user}});
  EXPECT_EQ(answer(systemSays), Motion::Reduced);
  // a settings program that fails says nothing either
  DesktopMotion failing(false, {{"sh", "-c", "echo false; exit 1"}, {user}});
  // Full shows that the printed false was discarded because of the exit status; had it counted,
  // the answer would be Reduced.
  EXPECT_EQ(answer(failing), Motion::Full);
}

TEST_F(DesktopMotionRun, ASettingsProgramThatHangsIsStoppedAndCountsAsSilent) {
  const std::string off = ini("off.ini", "[Settings]\ngtk-enable-animations=0\n");
  // The program would run for 30 seconds and its limit is 50 ms. The polling gives up after about
  // ten seconds, so an answer at all means the program was not waited for.
  DesktopMotion m(false, {{"sleep", "30"}, {off}, std::chrono::milliseconds(50)});
  EXPECT_EQ(answer(m), Motion::Reduced) << "no answer while the program ran on";
}

TEST_F(DesktopMotionRun, TheCommandLineAnswersAtOnce) {
  const std::string on = ini("on.ini", "[Settings]\ngtk-enable-animations=1\n");
  DesktopMotion m(true, {{"sh", "-c", "echo true"}, {on}});
  // One poll straight after construction must do, although the program and the file both say
  // animations are on.
  EXPECT_EQ(m.poll(), Motion::Reduced);
}

}  // namespace
