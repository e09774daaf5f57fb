#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "native/PlayCursor.h"
#include "native/SampleRing.h"

namespace platform {

// Sums playing sounds into an output buffer, one buffer at a time. The
// sounds are already in the output's channel count and rate, interleaved,
// as 16-bit samples, half what floats take: mixing scales them as the
// device's conversion would and adds. A short sound is held whole; a long
// one (the music) comes through a ring from the thread that streams it.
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
  // Plays what the ring brings until its writer ends it.
  void start(std::uint64_t id, std::shared_ptr<SampleRing> ring);
  void stop(std::uint64_t id);
  // Overwrites out (interleaved frames) with the mix; finished voices go.
  void mix(std::span<float> out);

  size_t voices() const { return voices_.size(); }
  int channels() const { return channels_; }

 private:
  struct Voice {
    std::uint64_t id;
    Pcm pcm;  // held, and where in its samples
    PlayCursor at;
    std::shared_ptr<SampleRing> ring;  // or streamed
    bool playing = true;
  };
  int channels_;
  std::vector<Voice> voices_;
};

}  // namespace platform
