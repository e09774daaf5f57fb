#pragma once

// How a WAV file's chunks are walked and its format checked, shared by the
// reading of a whole sound held in memory (WavData) and of one read from
// its file a piece at a time (WavStream).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/Result.h"
#include "runtime/WavData.h"

namespace rt::wavchunks {

inline constexpr std::uint16_t kPcm = 1;
inline constexpr std::uint16_t kExtensible = 0xFFFE;
// What both SDL and Web Audio play: mono or stereo, 8 to 192 kHz. A rate
// far below that also stalls the audio thread in buffers seconds long.
inline constexpr int kMaxChannels = 2;
inline constexpr std::uint32_t kMinRate = 8000;
inline constexpr std::uint32_t kMaxRate = 192000;

inline std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline bool tagIs(const std::uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// A chunk tag as a message may show it: the bytes come from the file.
inline std::string printableTag(const std::uint8_t* p) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\') {
      out += static_cast<char>(p[i]);
    } else {
      out += "\\x";
      out += hex[p[i] >> 4];
      out += hex[p[i] & 15];
    }
  }
  return out;
}

// Where a file's samples are and how they are laid out, once its headers
// have been checked as a player needs them.
struct Layout {
  int channels = 0;
  std::uint32_t rate = 0;
  size_t dataAt = 0, dataSize = 0, blockAlign = 0;
};

// Walks the chunks of a file of `size` bytes. bytes(pos, n) gives the n
// bytes at pos (within size), or nullptr when they cannot be had; only chunk
// headers and the format chunk are asked for.
template <class Bytes>
Result<Layout> walkChunks(size_t size, Bytes&& bytes, std::string_view where, PartialFrame partial) {
  auto fail = [where](const std::string& what) { return Error{std::string(where) + ": " + what}; };
  const std::uint8_t* head = size >= 12 ? bytes(0, 12) : nullptr;
  if (size >= 12 && !head) return fail("changed while it was read");
  if (!head || !tagIs(head, "RIFF") || !tagIs(head + 8, "WAVE")) {
    return fail("not a WAV file (no RIFF/WAVE header)");
  }
  // What of the format chunk is read: the extensible one's sub-format tag ends at 26.
  constexpr size_t kFormatBytes = 40;
  std::uint8_t fmt[kFormatBytes];
  bool haveFmt = false, haveData = false, dataFirst = false;
  Layout out;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const std::uint8_t* read = bytes(pos, 8);
    if (!read) return fail("changed while it was read");
    std::uint8_t chunk[8];
    std::copy(read, read + 8, chunk);
    const std::uint32_t chunkSize = u32(chunk + 4);
    const size_t body = pos + 8;
    if (chunkSize > size - body) {
      return fail("chunk \"" + printableTag(chunk) + "\" runs past the end of the file");
    }
    // One reading for every reader: the window, the checker and the page's
    // packer take the one format chunk and the one data chunk after it, and
    // refuse a file that could be read two ways.
    if (tagIs(chunk, "fmt ")) {
      if (haveFmt) return fail("two format chunks");
      if (chunkSize < 16) return fail("format chunk too short");
      const size_t n = std::min<size_t>(chunkSize, kFormatBytes);
      const std::uint8_t* f = bytes(body, n);
      if (!f) return fail("changed while it was read");
      std::fill(std::copy(f, f + n, fmt), fmt + kFormatBytes, std::uint8_t{0});
      haveFmt = true;
      if (u16(fmt) == kExtensible) {
        if (chunkSize < 40) return fail("extensible format chunk too short");
      }
    } else if (tagIs(chunk, "data")) {
      if (haveData) return fail("two data chunks");
      dataFirst = !haveFmt;
      out.dataAt = body;
      out.dataSize = chunkSize;
      haveData = true;
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");
  if (dataFirst) return fail("the data chunk comes before the format chunk");

  std::uint16_t tag = u16(fmt);
  if (tag == kExtensible) tag = u16(fmt + 24);  // the sub-format GUID starts with the tag
  const int channels = u16(fmt + 2);
  const std::uint32_t rate = u32(fmt + 4);
  const int blockAlign = u16(fmt + 12);
  const int bits = u16(fmt + 14);
  if (tag != kPcm) return fail("not PCM (format " + std::to_string(tag) + "); only 16-bit PCM is supported");
  if (bits != 16) return fail(std::to_string(bits) + "-bit samples; only 16-bit PCM is supported");
  if (channels < 1 || channels > kMaxChannels)
    return fail(std::to_string(channels) + " channels; only mono and stereo are played");
  if (rate < kMinRate || rate > kMaxRate)
    return fail("sample rate " + std::to_string(rate) + " Hz; only 8000 to 192000 Hz are played");
  if (blockAlign != channels * 2)
    return fail("block size " + std::to_string(blockAlign) + " does not match the channels");
  if (partial == PartialFrame::Refuse && out.dataSize % static_cast<size_t>(blockAlign) != 0)
    return fail("the data chunk ends in a partial frame");
  const size_t frames = out.dataSize / static_cast<size_t>(blockAlign);
  if (frames == 0) return fail("the data chunk holds no whole frame");
  if (const std::uint64_t bytes = WavData::playbackBytes(frames, rate); bytes > WavData::kMaxPlaybackBytes) {
    char said[128];
    std::snprintf(
        said, sizeof said, "%zu seconds long: played, it would take %.1f MB, more than the %u MB a sound may take",
        frames / rate, static_cast<double>(bytes) / (1 << 20), static_cast<unsigned>(WavData::kMaxPlaybackBytes >> 20));
    return fail(said);
  }
  out.channels = channels;
  out.rate = rate;
  out.blockAlign = static_cast<size_t>(blockAlign);
  return out;
}

}  // namespace rt::wavchunks
