/*
 * Checks four platform helpers: the web address test, the opener that hands an address to the
 * desktop, the reader of the user folders entry, and the fit of the stage into a window. Three are
 * plain tables of input and expected answer. The opener is also run for real, against a script in
 * a temporary folder placed on PATH, and must be polled until its child has ended.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "render/Letterbox.h"
#include "native/SystemUrlOpener.h"
#include "native/UserDirs.h"

namespace {

TEST(IsOpenableUrl, AcceptsOnlyWebAddressesWithAHost) {
  struct Case {
    std::string url;
    bool ok;
  };
  // The row with the zero byte gives its length, 20 characters of address plus two, because a
  // plain literal would end at the zero and leave an address that is accepted.
  const Case cases[] = {
      {"https://example.com", true},
      {"http://example.com/path?q=1&r=2#top", true},
      {"HTTPS://Example.COM/", true},
      {"HtTp://host:8080/x", true},
      {"https://user:pw@host/", true},
      {"https://[::1]:443/", true},
      {"https://host.example/%20encoded", true},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"example.com", false},
      {"https:/example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:80/", false},
      {"https://user@/", false},
      {"https://host:port/", false},
      {"https://[::1/", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\n--new-window", false},
      {"https://example.com/\t", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7f", false},
      {" https://example.com/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::isOpenableUrl(c.url), c.ok) << '"' << c.url << '"';
}

TEST(SystemUrlOpener, RefusedAddressesStartNothing) {
  platform::SystemUrlOpener opener;
  for (const char* bad : {"file:///etc/passwd", "https://a b", "ftp://x/"}) opener.open(bad);
  EXPECT_EQ(opener.running(), 0u);
}

// The opener's process handling is real; the desktop's opener on PATH is a
// script that records what it was given.
TEST(SystemUrlOpener, HandsTheAddressOverAsOneArgumentAndReapsTheOpener) {
  namespace fs = std::filesystem;
  // mkdtemp writes the chosen name over the six X's, so it needs a buffer it may change.
  std::string t = (fs::temp_directory_path() / "urlopener-XXXXXX").string();
  const fs::path dir = ::mkdtemp(t.data());
  const fs::path log = dir / "args";
  // Each argument gets its own bracketed line, so an address split in two would show as two lines.
  // The unnamed stream closes at the end of this statement, before the script is run.
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> '" << log.string() << "'\n";
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // Copied into a string, since setenv may invalidate what getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  platform::SystemUrlOpener opener;
  // A shell would act on the &, the $(id) and the semicolon; they must arrive as plain text.
  opener.open("https://example.com/a?b=c&d=$(id);e");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waiting for zero also means the script has finished writing before its log is read. The
  // deadline turns a child that never ends into a failure, not a hang.
  while (opener.running() > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    opener.poll();
  }
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(opener.running(), 0u);
  std::ifstream in(log);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "[https://example.com/a?b=c&d=$(id);e]\n");
  fs::remove_all(dir);
}

TEST(PicturesDir, ReadsTheUserDirsEntry) {
  struct Case {
    std::string text;
    std::optional<std::string> want;
  };
  // The last entry wins, a closing slash is dropped, and a value without quotes or with a relative
  // path gives nothing.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
      {"XDG_PICTURES_DIR=\"/data/pics/\"", "/data/pics"},
      {"  XDG_PICTURES_DIR = \"$HOME/My\\\"Pics\"\r\n", "/home/ann/My\"Pics"},
      {"XDG_PICTURES_DIR=\"$HOME/\"", "/home/ann"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"", "/home/ann/b"},
      {"XDG_PICTURES_DIR=\"relative/path\"", std::nullopt},
      {"XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::parsePicturesDir(c.text, "/home/ann"), c.want) << c.text;
}

TEST(Letterbox, KeepsTheAspectAndCentresTheStage) {
  struct Case {
    double w, h, scale, ox, oy;
  };
  // The smaller ratio sets the scale: 400x400 allows 0.5 across and 0.667 down, so the stage is
  // 400x300 and the spare 100 is split into 50 above and 50 below.
  const Case cases[] = {
      {800, 600, 1, 0, 0},    {1600, 1200, 2, 0, 0}, {1000, 600, 1, 100, 0},  // bars left and right
      {800, 1000, 1, 0, 200},                                                 // bars above and below
      {400, 400, 0.5, 0, 50},
  };
  for (const auto& c : cases) {
    const auto b = platform::Letterbox::fit(c.w, c.h, 800, 600);
    EXPECT_DOUBLE_EQ(b.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(b.offsetX, c.ox) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(b.offsetY, c.oy) << c.w << "x" << c.h;
    // The stage's far corner in window units; for 400x400 it is (400, 350), which must map back to
    // (800, 600).
    const rt::Point corner = b.toStage({c.ox + 800 * c.scale, c.oy + 600 * c.scale});
    EXPECT_NEAR(corner.x, 800, 1e-9);
    EXPECT_NEAR(corner.y, 600, 1e-9);
  }
  const auto none = platform::Letterbox::fit(0, 0, 800, 600);
  EXPECT_DOUBLE_EQ(none.scale, 1) << "a window with no area maps nothing to infinity";
}

}  // namespace
