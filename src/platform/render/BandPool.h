#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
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
  // returns when all have finished. Tasks must not throw.
  void run(size_t count, const std::function<void(size_t)>& task);

 private:
  void work();
  // Runs tasks of the current batch until none is left to take.
  void drain(std::unique_lock<std::mutex>& lock);

  std::mutex lock_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t)>* task_ = nullptr;
  size_t next_ = 0, count_ = 0, running_ = 0;
  std::uint64_t batch_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
