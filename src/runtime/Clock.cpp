#include "runtime/Clock.h"

#include <algorithm>

namespace rt {
namespace {

// Tick and delay times are sums of fractions of a millisecond; equal times
// must compare equal so that a delay due with a tick runs first.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void Clock::reset() {
  now_ = 0;
  ticks_ = 0;
}

void Clock::advance(double nowMs, const std::function<void()>& onTick) {
  for (;;) {
    const double nextTick = nextTickTime();
    const bool tickDue = nextTick <= nowMs + kTimeEpsilon;
    const bool delayDue = !delays_.empty() && delays_.top().due <= nowMs + kTimeEpsilon;
    if (!tickDue && !delayDue) break;
    if (delayDue && (!tickDue || delays_.top().due <= nextTick + kTimeEpsilon)) {
      runDueDelay();
    } else {
      now_ = std::max(now_, nextTick);
      ++ticks_;
      onTick();
    }
    drainPosted();
  }
  now_ = std::max(now_, nowMs);
  drainPosted();
}

void Clock::runDueDelay() {
  Delay d = delays_.top();
  delays_.pop();
  now_ = std::max(now_, d.due);
  d.fn();
}

void Clock::setTimeout(double ms, std::shared_ptr<const void> keepAlive, std::function<void()> fn) {
  delays_.push(Delay{now_ + ms, delaySeq_++, std::move(keepAlive), std::move(fn)});
}

void Clock::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Clock::drainPosted() {
  while (!posted_.empty()) {
    auto batch = std::move(posted_);
    posted_.clear();
    for (auto& fn : batch) fn();
  }
}

void Clock::clear() {
  while (!delays_.empty()) delays_.pop();
  posted_.clear();
}

}  // namespace rt
