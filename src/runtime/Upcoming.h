#pragma once

#include <memory>
#include <string>

namespace rt {

class Clip;

// Something the player may see next, as the game knows it from its own
// screen graph and stage order: library symbol `symbol` arriving in clip
// `at` (a new screen in its container), or, with no symbol, clip `at`
// itself going to `frame` (the next stage). A front end paints nothing of
// it; it may make ready, in its idle time, the pictures it will need.
struct Upcoming {
  std::weak_ptr<const Clip> at;
  std::string symbol;
  int frame = 1;

  friend bool operator==(const Upcoming& a, const Upcoming& b) {
    return !a.at.owner_before(b.at) && !b.at.owner_before(a.at) && a.symbol == b.symbol && a.frame == b.frame;
  }
};

}  // namespace rt
