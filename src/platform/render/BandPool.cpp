#include "render/BandPool.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>

namespace platform {

size_t BandPool::usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<size_t>(n);
  }
  return std::max<size_t>(1, std::thread::hardware_concurrency());
}

namespace {

// Sleeps while word holds seen. Straight on the kernel's futex: the
// standard library's wait first yields the core a few times, and on a core
// another program keeps busy each yield gives that program a whole turn.
void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}
void wakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// A band is short work after a sleep: asked for, the scheduler runs the
// thread soon after it wakes and in short turns, so a core shared with a
// busy program stops it for less at a time (kernels without it say no,
// and nothing changes).
void askShortSlices() {
  // As <linux/sched/types.h> has it, which clashes with <sched.h>.
  struct {
    std::uint32_t size, sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime, sched_deadline, sched_period;
  } attr{};
  attr.size = sizeof attr;
  attr.sched_policy = SCHED_OTHER;
  attr.sched_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  attr.sched_runtime = 300 * 1000;  // nanoseconds
  syscall(SYS_sched_setattr, 0, &attr, 0u);
}

std::int64_t nanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
void raiseTo(std::atomic<std::int64_t>& most, std::int64_t v) {
  for (std::int64_t seen = most.load(std::memory_order_relaxed);
       v > seen && !most.compare_exchange_weak(seen, v, std::memory_order_relaxed);) {
  }
}

std::atomic<bool> timing{false};
std::atomic<std::int64_t> beforeFirstNs{0}, stoppedNs{0}, resumingNs{0};

}  // namespace

void BandPool::timeWaits(bool on) { timing.store(on, std::memory_order_relaxed); }

BandPool::Waits BandPool::takeWaits() {
  return {static_cast<double>(beforeFirstNs.exchange(0)) / 1e6, static_cast<double>(stoppedNs.exchange(0)) / 1e6,
          static_cast<double>(resumingNs.exchange(0)) / 1e6};
}

BandPool::BandPool(size_t threads) {
  const size_t usable = usableCpus();
  threads = std::min({threads == 0 ? usable : threads, usable, kMaxBands});
  for (size_t i = 1; i < threads; ++i) {
    try {
      workers_.emplace_back([this] {
        askShortSlices();
        work();
      });
    } catch (const std::system_error&) {
      break;  // fewer helpers; the caller still does everything that is left
    }
  }
}

BandPool::~BandPool() {
  stopping_.store(true);
  // A batch of nothing, for the sleeping workers to wake on.
  claim_.store(word(++batch_ & 0xffffffffu, 0, 0), std::memory_order_release);
  batchNumber_.fetch_add(1, std::memory_order_release);
  wakeAll(batchNumber_);
  for (auto& t : workers_) t.join();
}

void BandPool::drain() {
  std::uint64_t w = claim_.load(std::memory_order_acquire);
  for (;;) {
    const size_t next = w & kIndexMask, count = (w >> kIndexBits) & kIndexMask;
    if (next >= count) return;
    if (!claim_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    // Taken under this batch's word: the batch, and so its task, lasts
    // until this task is done.
    runTask(next);
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) wakeAll(left_);
    w = claim_.load(std::memory_order_acquire);
  }
}

void BandPool::runTask(size_t next) {
  const auto& task = *task_.load(std::memory_order_relaxed);
  if (!timing.load(std::memory_order_relaxed)) {
    task(next);
    return;
  }
  const std::int64_t begun = nanoseconds(CLOCK_MONOTONIC), cpu = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
  std::int64_t none = 0;
  firstBegun_.compare_exchange_strong(none, begun, std::memory_order_relaxed);
  task(next);
  const std::int64_t ended = nanoseconds(CLOCK_MONOTONIC);
  raiseTo(lastEnded_, ended);
  raiseTo(mostStopped_, (ended - begun) - (nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpu));
}

void BandPool::work() {
  for (;;) {
    const std::uint32_t seen = batchNumber_.load(std::memory_order_acquire);
    if (stopping_.load()) return;
    drain();
    sleepWhile(batchNumber_, seen);
  }
}

void BandPool::run(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  // The thread that hands out the bands waits for them too, and is woken
  // when the last is done: on the default turn, a thread woken on a core a
  // busy program holds often runs again only at the kernel's next tick,
  // a few milliseconds on; asking for short turns, as the workers do, lets
  // it run as soon as it is woken. Once per thread: it lasts.
  static thread_local bool askedShortSlices = false;
  if (!askedShortSlices) {
    askShortSlices();
    askedShortSlices = true;
  }
  // Batches past what the word holds run in turn.
  constexpr size_t most = kIndexMask;
  if (count > most) {
    for (size_t from = 0; from < count; from += most) run(std::min(most, count - from), [&](size_t i) { task(from + i); });
    return;
  }
  const bool timed = timing.load(std::memory_order_relaxed);
  const std::int64_t handedOut = timed ? nanoseconds(CLOCK_MONOTONIC) : 0;
  firstBegun_.store(0, std::memory_order_relaxed);
  lastEnded_.store(0, std::memory_order_relaxed);
  mostStopped_.store(0, std::memory_order_relaxed);
  task_.store(&task, std::memory_order_relaxed);
  left_.store(static_cast<std::uint32_t>(count), std::memory_order_relaxed);
  claim_.store(word(++batch_ & 0xffffffffu, count, 0), std::memory_order_release);
  batchNumber_.fetch_add(1, std::memory_order_release);
  wakeAll(batchNumber_);
  drain();
  const std::int64_t drained = timed ? nanoseconds(CLOCK_MONOTONIC) : 0;
  for (std::uint32_t left = left_.load(std::memory_order_acquire); left != 0;
       left = left_.load(std::memory_order_acquire))
    sleepWhile(left_, left);
  task_.store(nullptr, std::memory_order_relaxed);
  if (timed) {
    // The tasks' times were set before their counts fell to none, which
    // this thread has seen.
    const std::int64_t resumed = nanoseconds(CLOCK_MONOTONIC), first = firstBegun_.load(std::memory_order_relaxed);
    if (first > 0) beforeFirstNs.fetch_add(std::max<std::int64_t>(0, first - handedOut));
    stoppedNs.fetch_add(std::max<std::int64_t>(0, mostStopped_.load(std::memory_order_relaxed)));
    resumingNs.fetch_add(std::max<std::int64_t>(0, resumed - std::max(drained, lastEnded_.load(std::memory_order_relaxed))));
  }
}

}  // namespace platform
