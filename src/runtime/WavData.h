#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

namespace rt {

// What to do with bytes at the end of a data chunk too few for a whole frame.
// A player drops them rather than play half a frame; a tool that checks what
// it ships refuses the file.
enum class PartialFrame { Drop, Refuse };

// The sound format of the library: 16-bit PCM WAV, samples interleaved by
// channel. Parsing is plain byte work, so the loader, every front end and
// the music tools read sounds the same way.
class WavData {
 public:
  WavData() = default;
  WavData(int channels, int sampleRate, std::vector<std::int16_t> samples)
      : channels_(channels), rate_(sampleRate), samples_(std::move(samples)) {}

  // What a sound takes once a player holds it in the form it plays: both
  // front ends convert every sound to the output's rate (48 kHz or less on
  // the devices the game is made for), stereo, the window in 16-bit samples
  // and the page in Web Audio's 32-bit floats, the larger one reckoned here.
  // A sound whose form would pass the bound (some 174 seconds) is refused
  // from its headers, before any sample is read.
  static constexpr std::uint64_t kMaxPlaybackBytes = std::uint64_t{64} << 20;
  static constexpr std::uint64_t kPlaybackRate = 48000;
  static constexpr std::uint64_t kPlaybackFrameBytes = 2 * sizeof(float);
  static std::uint64_t playbackBytes(std::uint64_t frames, std::uint32_t rate);

  // `where` names the source in error messages.
  static Result<WavData> parse(std::span<const std::uint8_t> bytes, std::string_view where,
                               PartialFrame partial = PartialFrame::Drop);
  static Result<WavData> read(const std::string& path, PartialFrame partial = PartialFrame::Drop);
  // What read() would say of the file, from its headers alone: the samples
  // themselves cannot make a file unplayable, and are not read.
  static Result<void> check(const std::string& path, PartialFrame partial = PartialFrame::Drop);
  // A canonical 44-byte header and the samples; parse() reads it back unchanged.
  std::vector<std::uint8_t> encode() const;

  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  std::size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
  double seconds() const { return rate_ > 0 ? static_cast<double>(frames()) / rate_ : 0.0; }
  std::int16_t sample(std::size_t frame, int channel) const {
    return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  int channels_ = 0;
  int rate_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace rt
