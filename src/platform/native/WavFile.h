#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

namespace platform {

// A 16-bit PCM WAV file, samples interleaved by channel.
class WavFile {
 public:
  static rt::Result<WavFile> load(const std::string& path);
  // `where` names the source in error messages.
  static rt::Result<WavFile> parse(std::span<const std::uint8_t> bytes, std::string_view where);

  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  int channels_ = 0;
  int rate_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace platform
