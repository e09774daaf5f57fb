/*
 * Checks a WAV file's headers once, then serves its frames by position. open() runs walkChunks
 * over small reads and keeps the layout it returns, from which read() works out file offsets. Both
 * go through readAt, which seeks each time, so frames may be asked for in any order.
 */
#include "runtime/WavStream.h"

#include <bit>

#include "runtime/BoundedFile.h"
#include "runtime/WavChunks.h"

namespace rt {

Result<WavStream> WavStream::open(const std::string& path, PartialFrame partial) {
  // Refused as readBoundedFile would refuse it; only the headers are read here.
  const auto size = boundedFileSize(path, kMaxSoundFileBytes, path);
  if (!size) return Error{size.error()};
  WavStream s;
  s.path_ = path;
  s.in_.open(path, std::ios::binary);
  if (!s.in_) return Error{path + ": cannot be read"};
  // Each request overwrites this buffer; walkChunks is done with one answer, or has copied it,
  // before it asks for the next.
  std::uint8_t buf[64];
  auto bytes = [&s, &buf](size_t pos, size_t n) -> const std::uint8_t* {
    return n <= sizeof buf && s.readAt(pos, buf, n) ? buf : nullptr;
  };
  auto l = wavchunks::walkChunks(static_cast<size_t>(size.value()), bytes, path, partial);
  if (!l) return Error{l.error()};
  s.channels_ = l->channels;
  s.rate_ = static_cast<int>(l->rate);
  s.frames_ = l->dataSize / l->blockAlign;
  s.dataAt_ = l->dataAt;
  return s;
}

bool WavStream::readAt(size_t pos, void* to, size_t n) {
  // A short read leaves the stream failed, and later seeks would fail too without this.
  in_.clear();
  if (!in_.seekg(static_cast<std::streamoff>(pos))) return false;
  in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
  return in_.gcount() == static_cast<std::streamsize>(n);
}

Result<void> WavStream::read(size_t firstFrame, std::span<std::int16_t> out) {
  const auto ch = static_cast<size_t>(channels_);
  // Testing firstFrame first keeps the subtraction from wrapping. With 100 frames, 3 from frame 98
  // are refused, as only 2 remain.
  if (out.size() % ch != 0 || firstFrame > frames_ || out.size() / ch > frames_ - firstFrame)
    return Error{path_ + ": no such frames"};
  if (!readAt(dataAt_ + firstFrame * ch * sizeof(std::int16_t), out.data(), out.size() * sizeof(std::int16_t)))
    return Error{path_ + ": changed while it was read"};
  if constexpr (std::endian::native != std::endian::little) {
    // The bytes were read in file order, low byte first, so each sample is rebuilt in place.
    for (auto& v : out) {
      const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
      v = static_cast<std::int16_t>(wavchunks::u16(b));
    }
  }
  return {};
}

Result<WavData> WavStream::readAll() {
  std::vector<std::int16_t> samples(frames_ * static_cast<size_t>(channels_));
  if (auto r = read(0, samples); !r) return Error{r.error()};
  return WavData(channels_, rate_, std::move(samples));
}

}  // namespace rt
