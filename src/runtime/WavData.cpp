/*
 * Turns 16-bit PCM WAV bytes into interleaved samples and back. Loading by path goes through
 * WavStream, loading from memory straight to walkChunks, so both accept and refuse by the same
 * rules. Encoding writes the fields strictly in file order through one moving pointer.
 */
#include "runtime/WavData.h"

#include "runtime/WavChunks.h"
#include "runtime/WavStream.h"

namespace rt {

using namespace wavchunks;

Result<WavData> WavData::read(const std::string& path, PartialFrame partial) {
  auto file = WavStream::open(path, partial);
  if (!file) return Error{file.error()};
  return file->readAll();
}

Result<void> WavData::check(const std::string& path, PartialFrame partial) {
  auto file = WavStream::open(path, partial);
  if (!file) return Error{file.error()};
  return {};
}

Result<WavData> WavData::parse(std::span<const std::uint8_t> b, std::string_view where, PartialFrame partial) {
  // The length can be ignored because walkChunks checks each range against b.size() before asking
  // for it.
  auto l = walkChunks(
      b.size(), [b](size_t pos, size_t) { return b.data() + pos; }, where, partial);
  if (!l) return Error{l.error()};
  const std::uint8_t* data = b.data() + l->dataAt;
  // Whole frames only: 10 data bytes in stereo, 4 to a frame, give 2 frames, and the last 2 bytes
  // are left out.
  const size_t frames = l->dataSize / l->blockAlign;
  std::vector<std::int16_t> samples(frames * static_cast<size_t>(l->channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  return WavData(l->channels, static_cast<int>(l->rate), std::move(samples));
}

std::uint64_t WavData::playbackBytes(std::uint64_t frames, std::uint32_t rate) {
  // Rounds up, so 1 frame at 44100 Hz counts as 2 at 48000. The rate must not be zero; walkChunks
  // checks its range before calling.
  const std::uint64_t played = (frames * kPlaybackRate + rate - 1) / rate;
  return played * kPlaybackFrameBytes;
}

std::vector<std::uint8_t> WavData::encode() const {
  const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  // Sized once and written in place: growing the vector a byte at a time
  // from initializer lists is slower and trips GCC's overflow analysis.
  std::vector<std::uint8_t> out(44 + static_cast<size_t>(dataBytes));
  std::uint8_t* p = out.data();
  const auto tag = [&p](const char* t) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(t[i]);
  };
  const auto put16 = [&p](std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v);
    *p++ = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&p](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
  };
  tag("RIFF");
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(kPcm);
  put16(static_cast<std::uint16_t>(channels_));
  put32(static_cast<std::uint32_t>(rate_));
  put32(static_cast<std::uint32_t>(rate_ * channels_ * 2));
  put16(static_cast<std::uint16_t>(channels_ * 2));
  put16(16);
  tag("data");
  put32(dataBytes);
  for (std::int16_t s : samples_) put16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace rt
