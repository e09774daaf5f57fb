/*
 * Hands out task indexes from a counter under one mutex, to the workers and to the thread that
 * called run. run publishes a batch, wakes the workers, drains alongside them and waits until no
 * index is left and no task is running. One batch is in flight at a time, so calls to run must not
 * overlap.
 */
#include "render/BandPool.h"

#include <algorithm>

namespace platform {

BandPool::BandPool(size_t threads) {
  if (threads == 0) threads = std::max<size_t>(1, std::thread::hardware_concurrency());
  threads = std::min(threads, kMaxBands);
  for (size_t i = 1; i < threads; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // fewer helpers; the caller still does everything that is left
    }
  }
}

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void BandPool::drain(std::unique_lock<std::mutex>& lock) {
  while (task_ && next_ < count_) {
    const size_t i = next_++;
    // Raised before the lock goes, so run cannot take the batch for done while this task still has
    // to execute.
    ++running_;
    const auto* task = task_;
    lock.unlock();
    (*task)(i);
    lock.lock();
    --running_;
  }
}

void BandPool::work() {
  std::unique_lock<std::mutex> lock(lock_);
  std::uint64_t seen = 0;
  for (;;) {
    // Comparing batch numbers lets a worker that was busy at the wake-up still notice the new
    // batch.
    wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
    if (stopping_) return;
    seen = batch_;
    drain(lock);
    if (running_ == 0) done_.notify_all();
  }
}

void BandPool::run(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::unique_lock<std::mutex> lock(lock_);
  task_ = &task;
  next_ = 0;
  count_ = count;
  ++batch_;
  wake_.notify_all();
  drain(lock);
  done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
  task_ = nullptr;
}

}  // namespace platform
