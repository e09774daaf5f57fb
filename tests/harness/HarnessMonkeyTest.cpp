/*
 * Runs the monkey on a small game built from an inline library, to check that it reports a rule
 * broken in the game state and that the seed decides its whole run. The first test injects one
 * fault from the tick hook and reads the error that `run` returns. The second turns the pointer
 * input and the summary into text and compares the texts of separate runs. Both build a fresh
 * `Game` per run, so no state carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "headless/HarnessMonkey.h"
#include "runtime/Clip.h"
#include "runtime/Library.h"
#include "runtime/RuntimeFixture.h"

namespace {

// A root with a `container`, a music toggle and a screen symbol holding a
// ten-frame makeover clip: the shapes the monkey's checks look at.
const char* kSymbols = R"({
  "Root": {"kind": "clip", "layers": [
    {"keys": [{"frame": 1, "symbol": "Box", "name": "container"}]},
    {"keys": [{"frame": 1, "symbol": "Toggle", "name": "songs_btn", "x": 700, "y": 20}]}]},
  "Box": {"kind": "clip"},
  "Toggle": {"kind": "clip", "frames": 2, "autoplay": false,
             "layers": [{"keys": [{"frame": 1, "items": [{"rect": [0, 0, 60, 60], "fill": "#FF5C8A"}]}]}]},
  "Screen": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "symbol": "Steps", "name": "mcCheese"}]}]},
  "Steps": {"kind": "clip", "frames": 10, "autoplay": false,
            "layers": [{"keys": [{"frame": 1, "items": [{"rect": [0, 0, 400, 300], "fill": "#2EC4B6"}]}]}]}
})";

// Holds one running game and handles on the parts that a fault changes. Members are destroyed in
// reverse order, so the clip handles go first, then the runtime, then the registry it was built
// with.
struct Game {
  rt::ClassRegistry none;
  std::unique_ptr<rt::Runtime> runtime;
  std::shared_ptr<rt::Clip> container, toggle, makeover;
  // What the playback hook reports. The start value of 1 agrees with the toggle, which rests on
  // frame 1 and so shows on.
  std::size_t music = 1;
  int ticks = 0;
  std::function<void(Game&)> onTick = [](Game&) {};

  Game() {
    auto lib = rt::Library::load(rtt::writeLibrary(kSymbols).string(), none);
    EXPECT_TRUE(lib) << lib.error();
    runtime = std::make_unique<rt::Runtime>(lib.value(), none, rt::Services{});
    runtime->start();
    container = runtime->root()->element<rt::Clip>("container");
    toggle = runtime->root()->element<rt::Clip>("songs_btn");
    toggle->setButtonMode(true);
    auto screen = runtime->createAs<rt::Clip>("Screen");
    // One screen must be in place before the monkey runs, because an empty container is itself a
    // reported fault.
    container->addChild(screen);
    makeover = screen->element<rt::Clip>("mcCheese");
  }

  rt::Result<void> play(std::uint64_t seed, std::uint64_t events) {
    platform::HarnessMonkey::Hooks hooks;
    hooks.pointer = [this](rt::PointerInput::Kind kind, rt::Point at) { runtime->handle({kind, at}); };
    // The fault runs after the advance and just once, when the count reaches 5, so the monkey has
    // seen a game that holds before it changes.
    hooks.tick = [this] {
      runtime->advance(runtime->nextTickTime());
      if (++ticks == 5) onTick(*this);
    };
    // Reads the member on each call, so a fault that writes `music` takes effect from then on.
    hooks.musicPlaybacks = [this] { return music; };
    platform::HarnessMonkey monkey(*runtime, hooks, seed);
    return monkey.run(events);
  }
};

TEST(HarnessMonkey, EachBrokenPromiseIsCaughtAtTheTickItHappens) {
  struct Case {
    const char* what;
    int startFrame;  // of the makeover clip
    std::function<void(Game&)> fault;
    const char* message;  // "" for a run that holds
  };
  // Moving the makeover from frame 1 to 2 is one stage forward and holds. From 1 to 3 skips a
  // stage, and from 3 to 2 goes back.
  const Case cases[] = {
      {"nothing wrong", 1, [](Game& g) { g.makeover->gotoAndStop(2); }, ""},
      {"a second screen", 1, [](Game& g) { g.container->addChild(g.runtime->create("Screen")); },
       "container holds 2 screens"},
      {"no screen", 1, [](Game& g) { g.container->removeChild(g.container->childAt(0).get()); },
       "container holds no screen"},
      {"a skipped stage", 1, [](Game& g) { g.makeover->gotoAndStop(3); }, "the makeover skipped from frame 1 to 3"},
      {"a stage gone back", 3, [](Game& g) { g.makeover->gotoAndStop(2); }, "the makeover went back from frame 3 to 2"},
      {"music off under an on toggle", 1, [](Game& g) { g.music = 0; },
       "the music toggle shows on, and the music plays 0"},
      {"music twice", 1, [](Game& g) { g.music = 2; }, "the music plays 2 times"},
      {"music under an off toggle", 1, [](Game& g) { g.toggle->gotoAndStop(2); }, "shows off, and the music plays"},
  };
  for (const auto& c : cases) {
    Game g;
    // Set before the monkey is built, so that starting at frame 3 does not count as a jump made
    // during the run.
    g.makeover->gotoAndStop(c.startFrame);
    g.onTick = c.fault;
    const auto r = g.play(7, 200);
    if (!*c.message) {
      EXPECT_TRUE(r.ok()) << c.what << ": " << r.error();
    } else {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_NE(r.error().find("monkey seed 7, event "), std::string::npos) << r.error();
      EXPECT_NE(r.error().find(c.message), std::string::npos) << c.what << "\n  got: " << r.error();
    }
  }
}

TEST(HarnessMonkey, TheSameSeedPlaysTheSameGame) {
  auto trace = [](std::uint64_t seed) {
    Game g;
    std::string moves;
    platform::HarnessMonkey::Hooks hooks;
    // Records the input without passing it to the runtime, so the toggle stays on and the constant
    // playback count below keeps matching it.
    hooks.pointer = [&](rt::PointerInput::Kind kind, rt::Point at) {
      moves += std::to_string(static_cast<int>(kind)) + "@" + std::to_string(at.x) + "," + std::to_string(at.y) + ";";
    };
    hooks.tick = [&] { g.runtime->advance(g.runtime->nextTickTime()); };
    hooks.musicPlaybacks = [] { return std::size_t{1}; };
    platform::HarnessMonkey monkey(*g.runtime, hooks, seed);
    EXPECT_TRUE(monkey.run(300).ok());
    return moves + monkey.summary();
  };
  const std::string first = trace(11);
  EXPECT_EQ(first, trace(11));
  EXPECT_NE(first, trace(12));
  EXPECT_NE(first.find("-"), std::string::npos) << "some points lie off the stage";
}

}  // namespace
