/*
 * Checks saving a byte vector under a name in a folder, with a policy for a name that is already
 * taken: replace the file, or store beside it under a numbered name. Each test works in a
 * temporary directory of its own and looks at the file names left there, so a forgotten temporary
 * file shows up as an extra name. The full-disk test saves in a forked child, which hands its
 * findings back through the exit status.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/FileSaver.h"

namespace fs = std::filesystem;
using platform::Collision;
using platform::saveFileAtomically;

namespace {

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string.
    std::string t = (fs::temp_directory_path() / "filesaver-XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.insert(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileSaver, StoresTheBytesUnderTheNameAndLeavesNothingElse) {
  TempDir dir;
  auto r = saveFileAtomically(dir.path(), "picture.png", bytes("first"), Collision::Replace);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value(), (dir.path() / "picture.png").string());
  EXPECT_EQ(contents(r.value()), "first");
  EXPECT_EQ(dir.names(), std::set<std::string>{"picture.png"});
  // A file left with owner-only permissions such as 0600 fails here; 0644 passes, since its last
  // digit has the read bit.
  EXPECT_EQ(fs::status(r.value()).permissions() & fs::perms::others_read, fs::perms::others_read);

  auto again = saveFileAtomically(dir.path(), "picture.png", bytes("second"), Collision::Replace);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(contents(dir.path() / "picture.png"), "second");
  EXPECT_EQ(dir.names(), std::set<std::string>{"picture.png"});
}

TEST(FileSaver, NumberingNeverOverwrites) {
  TempDir dir;
  struct Case {
    std::string name, expected;
  };
  // The order matters: all cases share one directory, and each repeated name collides with the
  // files stored before it. The leading dot of ".hidden" does not begin an extension, so the
  // number goes at the end.
  const std::vector<Case> cases{
      {"New_MakeUp_DressUp.png", "New_MakeUp_DressUp.png"},
      {"New_MakeUp_DressUp.png", "New_MakeUp_DressUp (2).png"},
      {"New_MakeUp_DressUp.png", "New_MakeUp_DressUp (3).png"},
      {"notes", "notes"},
      {"notes", "notes (2)"},
      {".hidden", ".hidden"},
      {".hidden", ".hidden (2)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string body = "body " + std::to_string(n++);
    auto r = saveFileAtomically(dir.path(), c.name, bytes(body), Collision::Number);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(fs::path(r.value()).filename().string(), c.expected);
    EXPECT_EQ(contents(r.value()), body);
  }
  EXPECT_EQ(contents(dir.path() / "New_MakeUp_DressUp.png"), "body 0") << "the first file is untouched";
  EXPECT_EQ(dir.names().size(), cases.size()) << "no temporary file left";
}

TEST(FileSaver, AFailureNamesThePathAndLeavesNoFile) {
  TempDir dir;
  std::ofstream(dir.path() / "plain-file") << "x";
  struct Case {
    fs::path folder;
    std::string name;
  };
  // The first three cases have an unusable folder: one that is absent, one that is a regular file,
  // and one beneath a regular file. The last three have a usable folder but a name that is empty,
  // holds a separator or means the parent.
  const std::vector<Case> cases{
      {dir.path() / "missing", "a.png"},
      {dir.path() / "plain-file", "a.png"},
      {dir.path() / "plain-file" / "sub", "a.png"},
      {dir.path(), ""},
      {dir.path(), "sub/a.png"},
      {dir.path(), ".."},
  };
  for (const auto& c : cases) {
    for (Collision policy : {Collision::Replace, Collision::Number}) {
      auto r = saveFileAtomically(c.folder, c.name, bytes("data"), policy);
      ASSERT_FALSE(r) << c.folder << " " << c.name;
      EXPECT_NE(r.error().find(c.folder.string()), std::string::npos) << r.error();
    }
  }
  EXPECT_EQ(dir.names(), std::set<std::string>{"plain-file"});
}

// A full disk: a tiny tmpfs in a mount namespace of a child process, so the
// mount is gone with the child and nothing outside ever sees it.
TEST(FileSaver, AFullDiskLeavesNeitherThePictureNorTheTemporaryFile) {
  TempDir dir;
  // Lies outside 0 to 7, the values that the three failure bits of the child can form.
  constexpr int kSkip = 77;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The new namespace comes first, then its mounts are made private, so that the tmpfs mounted
    // last does not propagate back to the parent. Any step may be refused, for example for lack of
    // privilege.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=16k") != 0) {
      ::_exit(kSkip);
    }
    std::ofstream(dir.path() / "old.png") << "old";
    // 256 KiB cannot fit in the 16 KiB file system, while the three bytes of old.png written
    // before it do.
    const std::vector<std::uint8_t> big(256 * 1024, 7);
    int bad = 0;
    for (Collision policy : {Collision::Replace, Collision::Number}) {
      auto r = saveFileAtomically(dir.path(), "old.png", big, policy);
      // Under Number, a message naming only "old (2).png" would not do: it does not contain
      // "old.png", the name that was asked for.
      if (r || r.error().find("old.png") == std::string::npos) bad |= 1;
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    if (names != std::set<std::string>{"old.png"}) bad |= 2;
    if (contents(dir.path() / "old.png") != "old") bad |= 4;
    ::_exit(bad);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // Has to come before the bit checks: 77 is 64 + 8 + 4 + 1, so it would read as failures 1 and 4.
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "saving to a full disk must fail with a message naming the file";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "a file was left behind";
  EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the old file was damaged";
}

}  // namespace
