/*
 * Converts between WAV bytes and interleaved 16-bit samples. Reading loads the whole file and
 * hands it to parse(), which walks the chunks, takes the layout from the format chunk and returns
 * at the first data chunk after it. Writing goes the other way: encode() builds the complete file
 * in memory, then write() stores it under a temporary name and renames it. Failures come back as
 * error results whose text starts with the path concerned.
 */
#include "WavFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace synth {

namespace {

// Builds the value byte by byte, lowest first, so the host's byte order and the alignment of the
// data don't matter. The caller must make sure that four bytes exist at this offset.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Compares exactly four bytes without a bounds check, so callers first establish that the tag lies
// inside the data.
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

rt::Result<WavFile> WavFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return rt::Error{path + ": cannot open for reading"};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file sets eof and not bad, so only a real read error stops here.
  if (in.bad()) return rt::Error{path + ": read failed"};
  return parse(bytes, path);
}

rt::Result<WavFile> WavFile::parse(std::span<const std::uint8_t> b, const std::string& path) {
  if (b.size() < 12 || !tagIs(b, 0, "RIFF") || !tagIs(b, 8, "WAVE")) return rt::Error{path + ": not a RIFF/WAVE file"};
  int channels = 0;
  int rate = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  // A chunk needs its 8-byte header to be present; fewer trailing bytes than that end the walk.
  while (at + 8 <= b.size()) {
    const std::uint32_t size = u32(b, at + 4);
    const std::size_t body = at + 8;
    // Compares against the bytes left instead of adding size to body, so a huge size can't wrap
    // the sum. The loop condition keeps body within b.size(), so the subtraction can't wrap
    // either.
    if (size > b.size() - body)
      return rt::Error{path + ": chunk at byte " + std::to_string(at) + " runs past the end of the file"};
    if (tagIs(b, at, "fmt ")) {
      if (size < 16) return rt::Error{path + ": format chunk too short"};
      const std::uint16_t format = u16(b, body);
      const std::uint16_t bits = u16(b, body + 14);
      bool pcm = format == kPcm;
      // The extensible form keeps the real format code in the first two bytes of its sub-format
      // field, 24 bytes into the chunk, and is accepted only when the chunk has its full 40 bytes.
      if (format == kExtensible && size >= 40) pcm = u16(b, body + 24) == kPcm;
      if (!pcm || bits != 16)
        return rt::Error{path + ": only 16-bit PCM is supported (format " + std::to_string(format) + ", " +
                         std::to_string(bits) + " bits)"};
      channels = u16(b, body + 2);
      rate = static_cast<int>(u32(b, body + 4));
      if (channels < 1 || channels > 8 || rate <= 0)
        return rt::Error{path + ": bad channel count " + std::to_string(channels) + " or rate " + std::to_string(rate)};
      // A frame is two bytes per channel, so stereo must declare 4.
      if (u16(b, body + 12) != channels * 2) return rt::Error{path + ": block alignment does not match the format"};
      haveFormat = true;
    } else if (tagIs(b, at, "data")) {
      // The frame size comes from the format chunk, so the samples can't be divided into frames
      // before it is seen.
      if (!haveFormat) return rt::Error{path + ": data chunk before the format chunk"};
      const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
      if (size % frameBytes != 0) return rt::Error{path + ": data chunk holds a partial frame"};
      std::vector<std::int16_t> samples(size / 2);
      for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(b, body + 2 * i));
      return WavFile(channels, rate, std::move(samples));
    }
    // An odd chunk is followed by one pad byte that its size leaves out: a 5-byte chunk at 12 has
    // its body at 20, and the next header is at 26, not 25.
    at = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  return rt::Error{path + (haveFormat ? ": no data chunk" : ": no format chunk")};
}

std::vector<std::uint8_t> WavFile::encode() const {
  const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8
  // for the data header, 36 in all, plus the samples.
  put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, kPcm);
  put16(out, static_cast<std::uint16_t>(channels_));
  put32(out, static_cast<std::uint32_t>(sampleRate_));
  put32(out, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
  put16(out, static_cast<std::uint16_t>(channels_ * 2));
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, dataBytes);
  for (std::int16_t s : samples_) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

rt::Result<void> WavFile::write(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = encode();
  // Written beside the target and renamed, so a failed write never leaves a
  // half file where the game looks for its music.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return rt::Error{temp + ": cannot open for writing"};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late failure such as a full disk shows up in the
    // stream state before the rename.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return rt::Error{temp + ": write failed"};
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return rt::Error{path + ": cannot replace the file"};
  }
  return {};
}

}  // namespace synth
