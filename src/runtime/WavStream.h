#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "runtime/Result.h"
#include "runtime/WavData.h"

namespace rt {

// A library sound read from its file a piece at a time, for a player that
// streams a long sound rather than hold all of it. Its headers are checked
// as WavData::read checks them, so a file either reads both ways or neither.
class WavStream {
 public:
  static Result<WavStream> open(const std::string& path, PartialFrame partial = PartialFrame::Drop);

  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  std::size_t frames() const { return frames_; }

  // Frames [first, first + out.size() / channels()) into out, interleaved;
  // an error when the file no longer holds them (it changed or the disk
  // failed since it was opened).
  Result<void> read(std::size_t firstFrame, std::span<std::int16_t> out);
  // The whole sound, as WavData::read gives it.
  Result<WavData> readAll();

 private:
  WavStream() = default;
  bool readAt(std::size_t pos, void* to, std::size_t n);

  std::string path_;
  std::ifstream in_;
  int channels_ = 0, rate_ = 0;
  std::size_t frames_ = 0, dataAt_ = 0;
};

}  // namespace rt
