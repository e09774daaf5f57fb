#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace rt {

// The runtime's time: ticks at the library's frame rate, one-shot delays and
// the queue of work posted from outside a handler. Time is whatever the
// front end says it is; nothing here reads a system clock or waits.
class Clock {
 public:
  explicit Clock(double fps) : fps_(fps) {}

  // Back to time 0 with no tick run yet.
  void reset();
  double now() const { return now_; }
  std::uint64_t ticks() const { return ticks_; }
  // Tick k comes at k * 1000 / fps ms.
  double tickTime(std::uint64_t k) const { return static_cast<double>(k) * 1000.0 / fps_; }
  double nextTickTime() const { return tickTime(ticks_ + 1); }

  // Runs, in time order, every tick and delay due up to and including
  // `nowMs`, draining the posted queue after each; a delay due at the same
  // time as a tick runs first. `onTick` does the tick's work, once the
  // clock stands on it. The clock never goes back.
  void advance(double nowMs, const std::function<void()>& onTick);

  // fn runs once, `ms` after now; `keepAlive` is held until then.
  void setTimeout(double ms, std::shared_ptr<const void> keepAlive, std::function<void()> fn);
  void post(std::function<void()> fn);
  // Runs what was posted, and what that posted in turn.
  void drainPosted();
  // Drops every pending delay and posted routine, and what they hold.
  void clear();

 private:
  void runDueDelay();

  struct Delay {
    double due;
    std::uint64_t seq;
    std::shared_ptr<const void> keepAlive;
    std::function<void()> fn;
    bool operator>(const Delay& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  double fps_;
  double now_ = 0;
  std::uint64_t ticks_ = 0;
  std::priority_queue<Delay, std::vector<Delay>, std::greater<Delay>> delays_;
  std::uint64_t delaySeq_ = 0;
  std::vector<std::function<void()>> posted_;
};

}  // namespace rt
