#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "render/BandPool.h"

namespace {

// Every task of a batch runs once, whatever the number of threads, and a
// batch is over when run() returns: the next one sees all its writes.
TEST(BandPool, RunsEveryTaskOnceAndReturnsWhenAllAreDone) {
  for (size_t threads : {1, 2, 8}) {
    platform::BandPool pool(threads);
    EXPECT_EQ(pool.width(), std::min(threads, platform::BandPool::usableCpus()));
    // Past 65535 tasks a batch no longer fits the word tasks are taken by.
    for (size_t count : {0, 1, 3, 64, 70000}) {
      for (int batch = 0; batch < (count > 1000 ? 2 : 20); ++batch) {
        std::vector<int> runs(count, 0);
        std::atomic<size_t> total{0};
        pool.run(count, [&](size_t i) {
          ++runs[i];
          ++total;
        });
        EXPECT_EQ(total.load(), count) << threads << " threads, " << count << " tasks";
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i], 1) << "task " << i << " of " << count;
      }
    }
  }
}

// Pinned to two CPUs (as taskset, or a phone keeping the game off its big
// cores, pins it), the pool runs two bands at once however many cores the
// machine has and however many threads it is asked for.
TEST(BandPool, TakesNoMoreThreadsThanTheCpusItMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one CPU to run on";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++taken;
  // The mask is the calling thread's, and threads it starts inherit it.
  std::thread pinned([&] {
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_EQ(platform::BandPool::usableCpus(), 2u);
    for (size_t asked : {0, 2, 8}) {
      platform::BandPool pool(asked);
      EXPECT_EQ(pool.width(), 2u) << asked << " asked for";
    }
  });
  pinned.join();
}

}  // namespace

// While timed, a batch says what its threads waited on rather than worked:
// a task whose thread sleeps shows as stopped for at least that long, and
// the thread that handed the batch out, had it waited, ran again after the
// last task ended. Untimed, nothing is counted.
TEST(BandPool, TimedBatchesTellWaitingFromWork) {
  platform::BandPool pool(2);
  if (pool.width() < 2) GTEST_SKIP() << "one CPU to run on";
  const auto nap = [](size_t i) {
    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  platform::BandPool::takeWaits();
  pool.run(2, nap);
  const platform::BandPool::Waits untimed = platform::BandPool::takeWaits();
  EXPECT_EQ(untimed.beforeFirst + untimed.stopped + untimed.resuming, 0);

  platform::BandPool::timeWaits(true);
  pool.run(2, nap);
  platform::BandPool::timeWaits(false);
  const platform::BandPool::Waits timed = platform::BandPool::takeWaits();
  EXPECT_GE(timed.stopped, 19.0);
  EXPECT_GE(timed.beforeFirst, 0);
  EXPECT_GE(timed.resuming, 0);
  EXPECT_LT(timed.beforeFirst + timed.resuming, 1000);
}
