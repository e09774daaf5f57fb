#include "render/BandPool.h"

#include <sched.h>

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

BandPool::BandPool(size_t threads) {
  const size_t usable = usableCpus();
  threads = std::min({threads == 0 ? usable : threads, usable, kMaxBands});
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
