#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The samples of a streamed sound on their way from the thread that reads
// them to the audio device's callback: one writer, one reader, no lock, so
// the callback never waits on a file. What the reader finds missing (the
// writer fell behind) it plays as silence and skips once it comes, so the
// sound keeps time with the game.
class SampleRing {
 public:
  // capacity in samples; the writer puts whole frames of `channels`.
  SampleRing(std::size_t capacity, int channels);

  // Writer: how many samples fit now, in whole frames.
  std::size_t space() const;
  // Writer: puts as much of in as fits (whole frames); returns how much.
  std::size_t put(std::span<const std::int16_t> in);
  // Writer: nothing follows what was put.
  void end() { ended_.store(true, std::memory_order_release); }
  // Writer: the reader let the sound go (stopped, or played out).
  bool closed() const { return closed_.load(std::memory_order_acquire); }

  // Reader: adds up to out.size() samples, each times scale, into out.
  // Returns false once every sample has been played and no more will come.
  bool addTo(std::span<float> out, float scale);
  // Reader: lets the sound go; the writer stops.
  void close() { closed_.store(true, std::memory_order_release); }
  // Samples found missing so far (the writer was late).
  std::uint64_t missed() const { return missed_.load(std::memory_order_relaxed); }

 private:
  std::vector<std::int16_t> buf_;
  std::size_t frame_;
  // Counts of samples ever written and read; their difference is what is held.
  std::atomic<std::uint64_t> written_{0}, read_{0};
  std::atomic<bool> ended_{false}, closed_{false};
  std::atomic<std::uint64_t> missed_{0};
  std::uint64_t owed_ = 0;  // reader only: missed samples still to skip
};

}  // namespace platform
