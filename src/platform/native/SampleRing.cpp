/*
 * Passes samples between two threads through a circular buffer: put publishes them by a release
 * store of written_, addTo frees their room by one of read_.
 */
#include "native/SampleRing.h"

#include <algorithm>
#include <cassert>

namespace platform {

SampleRing::SampleRing(std::size_t capacity, int channels) : frame_(static_cast<std::size_t>(channels)) {
  assert(channels > 0);
  // Whole frames, at least one: capacity 7 with 2 channels gives 6 samples, capacity 1 gives 2.
  buf_.resize(std::max(capacity / frame_, std::size_t{1}) * frame_);
}

std::size_t SampleRing::space() const {
  const std::uint64_t held = written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
  return buf_.size() - static_cast<std::size_t>(held);
}

std::size_t SampleRing::put(std::span<const std::int16_t> in) {
  const std::uint64_t w = written_.load(std::memory_order_relaxed);
  const std::size_t n = std::min(space(), in.size()) / frame_ * frame_;
  // Only the index wraps; the counts run on, so a full ring and an empty one differ.
  for (std::size_t i = 0; i < n; ++i) buf_[(w + i) % buf_.size()] = in[i];
  written_.store(w + n, std::memory_order_release);
  return n;
}

bool SampleRing::addTo(std::span<float> out, float scale) {
  // Read before the count: what was written before the end was said is all here.
  const bool ended = ended_.load(std::memory_order_acquire);
  std::uint64_t r = read_.load(std::memory_order_relaxed);
  auto held = static_cast<std::size_t>(written_.load(std::memory_order_acquire) - r);
  // Owing 100 with 300 held drops 100 and leaves 200 to play; with 60 held, 40 stay owed.
  const std::size_t skip = static_cast<std::size_t>(std::min<std::uint64_t>(owed_, held));
  owed_ -= skip;
  r += skip;
  held -= skip;
  const std::size_t n = std::min(held, out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] += static_cast<float>(buf_[(r + i) % buf_.size()]) * scale;
  read_.store(r + n, std::memory_order_release);
  // Once the writer has ended, a short read is just the tail, so nothing is owed.
  if (n < out.size() && !ended) {
    owed_ += out.size() - n;
    missed_.fetch_add(out.size() - n, std::memory_order_relaxed);
  }
  return !(ended && held == n);
}

}  // namespace platform
