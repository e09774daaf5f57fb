#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// Worker threads that paint the bands of one large area at once: a frame
// that changes most of the stage (a new screen, a new stage) is mostly
// cairo turning outlines into pixels, which no cache helps with the first
// time art is seen, and the rows of a picture can be filled independently.
//
// The workers sleep between frames; the caller takes a share of the work
// itself and returns when every band is done.
class BandPool {
 public:
  // Threads at most: past this many, the per-band cost of walking the tree
  // and flattening outlines eats what another core gains.
  static constexpr size_t kMaxBands = 16;
  // threads: 0 for as many as the process may run on at once (usableCpus()),
  // up to kMaxBands; never more than that in any case, since a thread with
  // no core of its own only makes the frame wait for it.
  explicit BandPool(size_t threads = 0);
  // The CPUs this process may be scheduled on (its affinity mask, as
  // taskset or a phone's big.LITTLE governor sets it), at least 1.
  static size_t usableCpus();
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // Rows [from, to) of the i-th of `count` even bands of rows [top, bottom).
  static std::pair<int, int> rows(int top, int bottom, size_t i, size_t count) {
    const long long all = bottom - top;
    const auto at = [&](size_t k) {
      return top + static_cast<int>(all * static_cast<long long>(k) / static_cast<long long>(count));
    };
    return {at(i), at(i + 1)};
  }
  // How many bands run at once, the caller's included.
  size_t width() const { return workers_.size() + 1; }
  // Runs task(0) .. task(count - 1), some on the workers and some here, and
  // returns when all have finished. Tasks must not throw. The first time a
  // thread hands out work, it asks the scheduler for short turns, as the
  // workers do.
  void run(size_t count, const std::function<void(size_t)>& task);

  // Where the batches run since the last takeWaits() waited on the
  // scheduler rather than on their own work, summed over batches, in
  // milliseconds, while timeWaits(true): for benchmarks, which cannot
  // name the pool a surface made, so it is one switch for every pool.
  struct Waits {
    // From handing a batch out to any thread beginning its first task.
    double beforeFirst = 0;
    // The most that the thread of one task was stopped while it ran.
    double stopped = 0;
    // From the last task's end to the thread that handed the batch out
    // running again.
    double resuming = 0;
  };
  static void timeWaits(bool on);
  static Waits takeWaits();

 private:
  // The batch's number, its task count and the next task to take, in one
  // word: a thread takes a task by moving the word on, with no lock that a
  // thread the scheduler stops could hold while the others wait for it,
  // and a thread still looking at a finished batch can take nothing from
  // the next one.
  static constexpr unsigned kIndexBits = 16;
  static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
  static std::uint64_t word(std::uint64_t batch, size_t count, size_t next) {
    return batch << (2 * kIndexBits) | static_cast<std::uint64_t>(count) << kIndexBits | next;
  }
  void work();
  // Runs tasks of the batch the word names until none is left to take.
  void drain();
  // Runs task `next`, timed while timeWaits(true).
  void runTask(size_t next);

  std::atomic<std::uint64_t> claim_{0};
  std::atomic<const std::function<void(size_t)>*> task_{nullptr};
  // What the threads sleep on: the workers on the batch's number changing,
  // the caller on the tasks of the batch not yet finished reaching none.
  std::atomic<std::uint32_t> batchNumber_{0}, left_{0};
  std::atomic<bool> stopping_{false};
  // The batch's times while timed, in steady-clock and thread-CPU
  // nanoseconds: its first task's beginning, its last task's end, the
  // most a task's thread was stopped.
  std::atomic<std::int64_t> firstBegun_{0}, lastEnded_{0}, mostStopped_{0};
  std::uint64_t batch_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace platform
