#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// Sums playing sounds into an output buffer, one buffer at a time. The
// sounds are already in the output's channel count and rate, interleaved,
// and held as 16-bit samples, half what floats take (the music alone is
// 6 MB less): mixing scales them as the device's conversion would and adds.
//
// Not thread-safe: the audio device's lock guards it.
class Mixer {
 public:
  using Pcm = std::shared_ptr<const std::vector<std::int16_t>>;
  // A float sample, -1 to 1, as a 16-bit one; every 16-bit sample comes
  // back from its float exactly.
  static std::int16_t sample(float f);

  explicit Mixer(int channels) : channels_(channels) {}

  // Plays pcm from startFrame to its end `passes` times (at least once);
  // every pass after the first starts again at startFrame, with no gap.
  // A playback asked for lateFrames ago comes in where it would be by now,
  // so a late start keeps time with the game instead of lagging behind it.
  void start(std::uint64_t id, Pcm pcm, size_t startFrame, int passes, size_t lateFrames = 0);
  void stop(std::uint64_t id);
  // Overwrites out (interleaved frames) with the mix; finished voices go.
  void mix(std::span<float> out);

  size_t voices() const { return voices_.size(); }
  int channels() const { return channels_; }

 private:
  struct Voice {
    std::uint64_t id;
    Pcm pcm;
    size_t loopStart;  // in samples
    size_t pos;        // in samples
    int passesLeft;    // the current one included
  };
  int channels_;
  std::vector<Voice> voices_;
};

}  // namespace platform
