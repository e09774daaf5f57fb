#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "runtime/Result.h"
#include "runtime/Runtime.h"

namespace platform {

// A player with no plan: taps on what shows a hand and anywhere else, drags,
// releases without a press, points off the stage and waits, all drawn from
// one seed, so any run is replayed exactly by giving the same seed again.
// After every event and every tick it checks what must hold whatever the
// player does:
//   - `container` holds one screen, once the first is shown;
//   - the makeover clip of the current screen never goes back a frame and
//     never skips one;
//   - the music toggle and the playback agree (frame 1: the music plays
//     once; frame 2: it does not play).
class HarnessMonkey {
 public:
  struct Hooks {
    std::function<void(rt::PointerInput::Kind, rt::Point)> pointer;
    std::function<void()> tick;                         // runs the next tick and what it posts
    std::function<std::size_t()> musicPlaybacks;        // playbacks of the music now
  };

  HarnessMonkey(rt::Runtime& runtime, Hooks hooks, std::uint64_t seed);

  // Runs `events` events. The error names the seed, the event and what failed.
  rt::Result<void> run(std::uint64_t events);
  // "seed=S events=N ticks=T screens=A,B,..."
  std::string summary() const;

 private:
  std::uint64_t next();
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  double between(double lo, double hi);
  rt::Point anywhere();
  rt::Point onAHandOrAnywhere();
  rt::Result<void> event();
  rt::Result<void> ticks(std::uint64_t n);
  rt::Result<void> check(const char* after);

  rt::Runtime& runtime_;
  Hooks hooks_;
  std::uint64_t seed_, state_;
  std::uint64_t done_ = 0, ticks_ = 0;
  bool screenSeen_ = false;
  std::weak_ptr<rt::DisplayObject> screen_;
  int lastFrame_ = 0;
  std::set<std::string> screens_;
};

}  // namespace platform
