#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/Result.h"

namespace synth {

// 16-bit PCM WAV: interleaved samples, channel count and rate.
class WavFile {
 public:
  WavFile(int channels, int sampleRate, std::vector<std::int16_t> samples)
      : channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {}

  // Reads a file; any other sample format, or a damaged file, is an error
  // that names the file and what is wrong with it.
  static rt::Result<WavFile> read(const std::string& path);
  static rt::Result<WavFile> parse(std::span<const std::uint8_t> bytes, const std::string& path);
  rt::Result<void> write(const std::string& path) const;
  std::vector<std::uint8_t> encode() const;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  double seconds() const { return static_cast<double>(frames()) / sampleRate_; }
  std::int16_t sample(std::size_t frame, int channel) const {
    return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  int channels_;
  int sampleRate_;
  std::vector<std::int16_t> samples_;
};

}  // namespace synth
