#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "render/BandPool.h"

namespace {

// Every task of a batch runs once, whatever the number of threads, and a
// batch is over when run() returns: the next one sees all its writes.
TEST(BandPool, RunsEveryTaskOnceAndReturnsWhenAllAreDone) {
  for (size_t threads : {1, 2, 8}) {
    platform::BandPool pool(threads);
    EXPECT_EQ(pool.width(), threads);
    for (size_t count : {0, 1, 3, 64}) {
      for (int batch = 0; batch < 20; ++batch) {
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

}  // namespace
