/*
 * Plays random pointer input against a running game and stops at the first rule that is broken.
 * run() checks the starting state, then draws one event at a time; event() sends it through the
 * hooks and has the state checked after the input and after each tick, so an error shows up close
 * to its cause. The choices come from one generator state, so adding, removing or reordering a
 * draw changes what follows for a given seed. check() compares the game with what earlier calls
 * saved, such as the last screen and its last frame.
 */
#include "headless/HarnessMonkey.h"

#include <vector>

#include "headless/HarnessPath.h"
#include "runtime/Clip.h"
#include "runtime/Library.h"

namespace platform {

namespace {

// Null covers a malformed path, a missing element and an element that is no clip, so callers treat
// all three as absent.
rt::Clip* clipAt(const rt::Runtime& runtime, std::string_view path) {
  auto node = resolvePath(runtime, path);
  return node.ok() ? dynamic_cast<rt::Clip*>(node.value().get()) : nullptr;
}

// An invisible node ends the walk for its whole subtree. A node that shows a hand is still
// searched further, so nested ones get rectangles of their own.
void handsUnder(const rt::DisplayObjectPtr& node, std::vector<rt::Rect>& out) {
  if (!node->visible()) return;
  if (node->showsHand()) {
    const rt::Rect r = node->stageBounds();
    if (!r.empty()) out.push_back(r);
  }
  if (const auto* clip = dynamic_cast<const rt::Clip*>(node.get()))
    for (const auto& child : clip->children()) handsUnder(child, out);
}

}  // namespace

HarnessMonkey::HarnessMonkey(rt::Runtime& runtime, Hooks hooks, std::uint64_t seed)
    : runtime_(runtime), hooks_(std::move(hooks)), seed_(seed), state_(seed) {}

// splitmix64: the same numbers from the same seed on every machine and library.
std::uint64_t HarnessMonkey::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double HarnessMonkey::between(double lo, double hi) {
  // The top 53 bits times 2^-53 give a fraction from 0 up to but not including 1, which a double
  // holds exactly.
  return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
}

rt::Point HarnessMonkey::anywhere() {
  const double w = runtime_.library().width(), h = runtime_.library().height();
  // One time in ten well off the stage, on any side.
  if (below(10) == 0) return {between(-2 * w, 3 * w), between(-2 * h, 3 * h)};
  // Braces fix the order of the two draws, x before y; the arguments of an ordinary call have no
  // such order, and replaying a seed depends on it.
  return {between(0, w), between(0, h)};
}

rt::Point HarnessMonkey::onAHandOrAnywhere() {
  std::vector<rt::Rect> hands;
  if (runtime_.root()) handsUnder(runtime_.root(), hands);
  // Besides giving a fallback, this keeps below() from dividing by zero.
  if (hands.empty()) return anywhere();
  const rt::Rect& r = hands[below(hands.size())];
  return {between(r.left, r.right), between(r.top, r.bottom)};
}

rt::Result<void> HarnessMonkey::run(std::uint64_t events) {
  if (auto ok = check("the start"); !ok) return ok;
  for (std::uint64_t i = 0; i < events; ++i) {
    if (auto ok = event(); !ok) return ok;
    // A failing event is not counted, so summary() gives the events that passed and check() names
    // the failing one as done_ + 1.
    ++done_;
  }
  return {};
}

rt::Result<void> HarnessMonkey::event() {
  using Kind = rt::PointerInput::Kind;
  // The limits below are cumulative: 35% taps, 20% presses, 20% drags, 10% releases, 7% moves off
  // the stage and 8% waits.
  const std::uint64_t pick = below(100);
  if (pick < 35) {
    const rt::Point at = onAHandOrAnywhere();
    hooks_.pointer(Kind::Move, at);
    hooks_.pointer(Kind::Press, at);
    hooks_.pointer(Kind::Release, at);
    if (auto ok = check("a tap"); !ok) return ok;
    return ticks(1);
  }
  if (pick < 55) {
    const rt::Point at = anywhere();
    hooks_.pointer(Kind::Move, at);
    hooks_.pointer(Kind::Press, at);
    // About half of these presses stay down, so later events also run with the pointer held.
    if (below(2)) hooks_.pointer(Kind::Release, at);
    if (auto ok = check("a press"); !ok) return ok;
    return ticks(1);
  }
  if (pick < 75) {
    // A drag from something that takes the pointer, or from anywhere.
    const rt::Point from = below(2) ? onAHandOrAnywhere() : anywhere();
    const rt::Point to = anywhere();
    hooks_.pointer(Kind::Move, from);
    hooks_.pointer(Kind::Press, from);
    const std::uint64_t steps = 1 + below(24);
    for (std::uint64_t s = 1; s <= steps; ++s) {
      // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move reaches the end point before the
      // release there.
      const double t = static_cast<double>(s) / static_cast<double>(steps);
      hooks_.pointer(Kind::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      if (auto ok = check("a drag step"); !ok) return ok;
      if (auto ok = ticks(1); !ok) return ok;
    }
    if (below(4)) hooks_.pointer(Kind::Release, to);
    return check("a drag");
  }
  if (pick < 85) {
    hooks_.pointer(Kind::Release, anywhere());
    return check("a release without a press");
  }
  if (pick < 92) {
    const double w = runtime_.library().width();
    hooks_.pointer(Kind::Move, {below(2) ? -between(1, 1e6) : w + between(1, 1e6), between(-1e6, 1e6)});
    return check("a move off the stage");
  }
  return ticks(1 + below(90));
}

rt::Result<void> HarnessMonkey::ticks(std::uint64_t n) {
  for (std::uint64_t i = 0; i < n; ++i) {
    hooks_.tick();
    ++ticks_;
    if (auto ok = check("a tick"); !ok) return ok;
  }
  return {};
}

rt::Result<void> HarnessMonkey::check(const char* after) {
  const auto fail = [&](const std::string& what) {
    return rt::Error{"monkey seed " + std::to_string(seed_) + ", event " + std::to_string(done_ + 1) + ", after " +
                     after + ": " + what};
  };
  const rt::Clip* container = clipAt(runtime_, "container");
  const std::size_t shown = container ? container->children().size() : 0;
  if (shown > 1) return fail("container holds " + std::to_string(shown) + " screens");
  // No screen is accepted until the first one has been seen; from then on an empty or missing
  // container fails.
  if (screenSeen_ && shown != 1) return fail("container holds no screen");
  if (shown == 1) {
    screenSeen_ = true;
    const rt::DisplayObjectPtr screen = container->children().front();
    screens_.insert(screen->symbolName());
    // Comparing objects rather than names notices a new screen with the same symbol, and a freed
    // screen never matches. The 0 set here means that no frame has been seen yet.
    if (screen != screen_.lock()) {
      screen_ = screen;
      lastFrame_ = 0;
    }
    if (const rt::Clip* makeover = clipAt(runtime_, "@screen.mcCheese")) {
      const int frame = makeover->currentFrame();
      // After frame 5, frames 5 and 6 pass, while 4 and 7 fail.
      if (lastFrame_ != 0 && frame < lastFrame_)
        return fail("the makeover went back from frame " + std::to_string(lastFrame_) + " to " + std::to_string(frame));
      if (lastFrame_ != 0 && frame > lastFrame_ + 1)
        return fail("the makeover skipped from frame " + std::to_string(lastFrame_) + " to " + std::to_string(frame));
      lastFrame_ = frame;
    }
  }
  if (const rt::Clip* toggle = clipAt(runtime_, "songs_btn"); toggle && toggle->buttonMode()) {
    // Marked as a button once the music has started.
    const std::size_t playing = hooks_.musicPlaybacks();
    if (toggle->currentFrame() == 1 && playing != 1)
      return fail("the music toggle shows on, and the music plays " + std::to_string(playing) + " times");
    if (toggle->currentFrame() == 2 && playing != 0) return fail("the music toggle shows off, and the music plays");
  }
  return {};
}

std::string HarnessMonkey::summary() const {
  std::string names;
  for (const auto& s : screens_) names += (names.empty() ? "" : ",") + s;
  return "seed=" + std::to_string(seed_) + " events=" + std::to_string(done_) + " ticks=" + std::to_string(ticks_) +
         " screens=" + (names.empty() ? "-" : names);
}

}  // namespace platform
