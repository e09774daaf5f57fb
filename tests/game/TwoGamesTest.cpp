#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
namespace fs = std::filesystem;

constexpr const char* kPrivacy = "https://petalpixel.studio/privacy-policy.html";
constexpr const char* kOtherPrivacy = "https://second.example/privacy-policy.html";

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bundled library under another folder with a link table of its own:
// the same art and sounds, another privacy address.
class SecondLibrary {
 public:
  SecondLibrary() {
    dir_ = fs::temp_directory_path() / ("two-games-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path assets = MAKEOVER_ASSETS;
    auto manifest = nlohmann::json::parse(readText(assets / "library.json"));
    for (auto& f : manifest["files"]) f = (assets / f.get<std::string>()).string();
    for (auto& [name, file] : manifest["sounds"].items()) file = (assets / file.get<std::string>()).string();
    manifest["configs"]["links"] = "links.json";
    std::ofstream(dir_ / "library.json") << manifest.dump();
    std::string links = readText(assets / "links.json");
    const auto at = links.find(kPrivacy);
    EXPECT_NE(at, std::string::npos) << "the bundled table names the privacy page";
    if (at != std::string::npos) links.replace(at, std::string(kPrivacy).size(), kOtherPrivacy);
    std::ofstream(dir_ / "links.json") << links;
  }
  ~SecondLibrary() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

// Two games in one process, their ticks interleaved: each root runs its own
// start-up, each title screen shows in its own container at the time the
// intro gives, and each link control opens its own library's address.
TEST(TwoGames, RunSideBySideEachWithItsOwnRootAndLinkTable) {
  SecondLibrary second;
  GameDriver a(MAKEOVER_ASSETS);
  GameDriver b(second.dir());
  ASSERT_TRUE(a.ok() && b.ok());
  while ((a.screen().empty() || b.screen().empty()) && a.runtime().now() < 20000) {
    a.ticks(1);
    b.ticks(1);
  }
  for (GameDriver* d : {&a, &b}) {
    std::vector<std::string> screens;
    for (const auto& l : d->lines())
      if (l.kind == "screen") screens.push_back(std::to_string(static_cast<int>(l.time)) + " " + l.text);
    EXPECT_EQ(screens, std::vector<std::string>{"11366 SplashScreen"});
    EXPECT_EQ(d->texts("trace"), std::vector<std::string>{"f2"});
  }

  a.tap("@screen.privacy_policy");
  b.tap("@screen.privacy_policy");
  EXPECT_EQ(a.texts("url"), std::vector<std::string>{kPrivacy});
  EXPECT_EQ(b.texts("url"), std::vector<std::string>{kOtherPrivacy});

  // A screen change in one game leaves the other where it was.
  b.tap("@screen.playBtn");
  EXPECT_EQ(b.screen(), "GamePlay");
  EXPECT_EQ(a.screen(), "SplashScreen");
}

}  // namespace
