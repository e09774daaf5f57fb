/*
 * Checks the save dialog from the request to the stored file, both with a chooser program run as a
 * child process and with none, where pictures go straight to a folder. A save only queues work;
 * poll() carries it forward and runs the callbacks, so the tests poll until the dialog is idle
 * before they look at results. The chooser is a shell script placed first on PATH, which is why
 * the fixture saves and restores the environment. The child process class is also tested directly.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "native/NativeSaveDialog.h"

namespace fs = std::filesystem;
using platform::NativeSaveDialog;

namespace {

// A file that cannot be opened reads as an empty string, so a missing picture fails the comparison
// with its expected bytes.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "savedialog-XXXXXX").string();
    root_ = ::mkdtemp(t.data());
    saved("PATH", path_);
    saved("DISPLAY", display_);
    saved("WAYLAND_DISPLAY", wayland_);
  }
  void TearDown() override {
    restore("PATH", path_);
    restore("DISPLAY", display_);
    restore("WAYLAND_DISPLAY", wayland_);
    fs::remove_all(root_);
  }
  // Leaves the optional empty when the variable is not set, so that restore() can tell unset from
  // set to an empty string and remove the variable again.
  static void saved(const char* name, std::optional<std::string>& into) {
    if (const char* v = std::getenv(name)) into = v;
  }
  static void restore(const char* name, const std::optional<std::string>& v) {
    if (v) {
      setenv(name, v->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A stand-in file chooser on PATH: the dialog's process handling is real,
  // only the user's answer is scripted.
  void chooser(const std::string& body) {
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete before it is made executable and run.
    std::ofstream(bin / "zenity") << "#!/bin/sh\n" << body << "\n";
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    // The script's folder goes in front so it is found before an installed zenity, and the rest
    // stays so the script can find commands such as sleep. Building on the PATH kept by SetUp()
    // rather than the current one keeps repeated calls from piling up entries.
    setenv("PATH", (bin.string() + ":" + path_.value_or("/usr/bin:/bin")).c_str(), 1);
    setenv("DISPLAY", ":99", 1);
  }
  // Polls as the front end's loop would, until the dialog has nothing left.
  static void pollUntilIdle(NativeSaveDialog& d) {
    // The limit lets a dialog that never becomes idle fail the caller's checks instead of hanging
    // the test run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d.idle() && std::chrono::steady_clock::now() < until) {
      d.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  fs::path root_;
  std::optional<std::string> path_, display_, wayland_;
};

TEST_F(SaveDialogTest, WithoutAChooserPicturesGoToTheFolderNumberedAndReportOnlyFromPoll) {
  // Neither level exists yet, so saving has to create both.
  const fs::path pictures = root_ / "Pictures" / "nested";
  NativeSaveDialog dialog(NativeSaveDialog::Chooser::None, pictures);
  int done = 0;
  dialog.save({'a'}, "New_MakeUp_DressUp.png", [&] { ++done; });
  dialog.save({'b'}, "New_MakeUp_DressUp.png", [&] { ++done; });
  EXPECT_EQ(done, 0) << "never inside save()";
  dialog.poll();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(contents(pictures / "New_MakeUp_DressUp.png"), "a");
  EXPECT_EQ(contents(pictures / "New_MakeUp_DressUp (2).png"), "b");
}

TEST_F(SaveDialogTest, AFolderThatCannotBeMadeFailsWithoutCompletion) {
  std::ofstream(root_ / "file") << "x";
  NativeSaveDialog dialog(NativeSaveDialog::Chooser::None, root_ / "file" / "Pictures");
  bool done = false;
  dialog.save({'a'}, "p.png", [&] { done = true; });
  dialog.poll();
  EXPECT_FALSE(done);
  EXPECT_TRUE(dialog.idle());
}

TEST_F(SaveDialogTest, TheChoosersAnswerDecides) {
  const fs::path chosen = root_ / "chosen.png";
  struct Case {
    std::string script;
    bool completes;
    fs::path where;
  };
  // Exit status 1 alone is a cancel and stores nothing. The same status with an error message on
  // stderr, or another status such as 5, means the chooser did not work, and the picture goes to
  // the Pictures folder instead.
  const Case cases[] = {
      {"sleep 0.05; echo '" + chosen.string() + "'", true, chosen},
      {"exit 1", false, {}},
      {"echo 'cannot open display: :99' >&2; exit 1", true, root_ / "Pictures" / "p.png"},
      {"exit 5", true, root_ / "Pictures" / "p.png"},
  };
  for (const auto& c : cases) {
    chooser(c.script);
    // Without this cleaning, the p.png stored by the third case would still be there for the
    // fourth: the new picture would be numbered, and the old one with the same bytes would satisfy
    // the check.
    fs::remove(chosen);
    fs::remove_all(root_ / "Pictures");
    NativeSaveDialog dialog(NativeSaveDialog::Chooser::Desktop, root_ / "Pictures");
    bool done = false;
    dialog.save({'p', 'n', 'g'}, "p.png", [&] { done = true; });
    pollUntilIdle(dialog);
    EXPECT_EQ(done, c.completes) << c.script;
    if (c.completes) {
      EXPECT_EQ(contents(c.where), "png") << c.script;
    } else {
      EXPECT_FALSE(fs::exists(chosen));
      EXPECT_FALSE(fs::exists(root_ / "Pictures"));
    }
  }
}

// A save the player asked for that stores nothing is reported as failed,
// with the reason; a cancel is not a failure.
TEST_F(SaveDialogTest, AFailedSaveIsReportedAndACancelIsNot) {
  std::ofstream(root_ / "file") << "x";
  fs::create_directories(root_ / "folder");
  struct Case {
    const char* what;
    std::string chooserScript;  // "" for no chooser
    fs::path pictures;
    const char* reason;  // "" for no failure
  };
  // The reasons are fragments looked for within the message, so its paths may vary. The regular
  // file named "file" makes every path beneath it impossible to create or write.
  const Case cases[] = {
      {"a chooser that answers a folder", "echo '" + (root_ / "folder").string() + "'", root_ / "Pictures",
       "is a folder, not a file name"},
      {"a chooser that answers a place that cannot be written", "echo '" + (root_ / "file" / "p.png").string() + "'",
       root_ / "Pictures", "cannot save"},
      {"no chooser and a Pictures folder that cannot be made", "", root_ / "file" / "Pictures", "cannot create"},
      {"a cancel", "exit 1", root_ / "Pictures", ""},
  };
  for (const auto& c : cases) {
    if (!c.chooserScript.empty()) chooser(c.chooserScript);
    NativeSaveDialog dialog(c.chooserScript.empty() ? NativeSaveDialog::Chooser::None : NativeSaveDialog::Chooser::Desktop,
                            c.pictures);
    bool done = false;
    std::vector<std::string> failures;
    dialog.saveOrReport({'a'}, "p.png", [&] { done = true; }, [&](const std::string& why) { failures.push_back(why); });
    pollUntilIdle(dialog);
    EXPECT_FALSE(done) << c.what;
    if (!*c.reason) {
      EXPECT_TRUE(failures.empty()) << c.what;
    } else {
      // One failed save must give exactly one report; the assertion also guards the access to
      // failures[0] below.
      ASSERT_EQ(failures.size(), 1u) << c.what;
      EXPECT_NE(failures[0].find(c.reason), std::string::npos) << c.what << ": " << failures[0];
    }
  }
}

// Quitting while the chooser is open ends it; one that ignores the request
// to stop is killed rather than waited for.
TEST(ChildProcess, TerminateKillsAProgramThatIgnoresTheRequest) {
  struct Case {
    std::vector<std::string> argv;
    int status;
  };
  // A program ended by a signal reports 128 plus the signal number: 128 + 15 = 143 for sleep,
  // which obeys SIGTERM, and 128 + 9 = 137 for the shell. The ignored signal is inherited by the
  // shell's own sleep commands, so SIGTERM does not end those either.
  const Case cases[] = {
      {{"sleep", "30"}, 128 + SIGTERM},
      {{"sh", "-c", "trap '' TERM; sleep 30 & wait; sleep 30"}, 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    auto child = platform::ChildProcess::start(c.argv, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(child) << child.error();
    // Give the shell time to set its trap before it is asked to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.value().terminate(std::chrono::milliseconds(200));
    // The status has to be ready right after terminate() returns, with no further polling.
    EXPECT_EQ(child.value().poll(), c.status) << c.argv.back();
  }
}

TEST_F(SaveDialogTest, TheChooserIsAskedWithTheSuggestedNameInPictures) {
  // Writes each argument on a line of its own and then exits as a cancel, so no picture is stored.
  // The quoted "$@" keeps an argument with spaces in one piece.
  chooser("for a in \"$@\"; do echo \"$a\"; done > '" + (root_ / "args").string() + "'; exit 1");
  NativeSaveDialog dialog(NativeSaveDialog::Chooser::Desktop, root_ / "Pictures");
  dialog.save({'x'}, "New_MakeUp_DressUp.png", [] {});
  pollUntilIdle(dialog);
  // Comparing the whole text also catches an extra, missing or reordered argument.
  EXPECT_EQ(contents(root_ / "args"), "--file-selection\n--save\n--confirm-overwrite\n--filename=" +
                                          (root_ / "Pictures" / "New_MakeUp_DressUp.png").string() + "\n");
}

}  // namespace
