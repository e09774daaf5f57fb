#include "runtime/WavData.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>

#include "runtime/BoundedFile.h"

namespace rt {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;
// What both SDL and Web Audio play: mono or stereo, 8 to 192 kHz. A rate
// far below that also stalls the audio thread in buffers seconds long.
constexpr int kMaxChannels = 2;
constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 192000;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool tagIs(const std::uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// A chunk tag as a message may show it: the bytes come from the file.
std::string printableTag(const std::uint8_t* p) {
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
    std::snprintf(said, sizeof said, "%zu seconds long: played, it would take %.1f MB, more than the %u MB a sound may take",
                  frames / rate, static_cast<double>(bytes) / (1 << 20),
                  static_cast<unsigned>(WavData::kMaxPlaybackBytes >> 20));
    return fail(said);
  }
  out.channels = channels;
  out.rate = rate;
  out.blockAlign = static_cast<size_t>(blockAlign);
  return out;
}

}  // namespace

namespace {

// A sound file opened for its headers, refused as readBoundedFile would
// refuse it; the samples are read straight into place after.
class WavFile {
 public:
  WavFile(const std::string& path, PartialFrame partial) : path_(path) {
    const auto size = boundedFileSize(path, kMaxSoundFileBytes, path);
    if (!size) {
      error_ = size.error();
      return;
    }
    in_.open(path, std::ios::binary);
    if (!in_) {
      error_ = path + ": cannot be read";
      return;
    }
    auto bytes = [this](size_t pos, size_t n) -> const std::uint8_t* {
      return n <= sizeof buf_ && readAt(pos, buf_, n) ? buf_ : nullptr;
    };
    auto l = walkChunks(static_cast<size_t>(size.value()), bytes, path, partial);
    if (l) {
      layout_ = l.value();
    } else {
      error_ = l.error();
    }
  }
  const std::string& error() const { return error_; }  // empty when the headers are good

  Result<WavData> samples() {
    const size_t frames = layout_.dataSize / layout_.blockAlign;
    std::vector<std::int16_t> out(frames * static_cast<size_t>(layout_.channels));
    if (!readAt(layout_.dataAt, out.data(), out.size() * sizeof(std::int16_t)))
      return Error{path_ + ": changed while it was read"};
    if constexpr (std::endian::native != std::endian::little) {
      for (auto& v : out) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
        v = static_cast<std::int16_t>(u16(b));
      }
    }
    return WavData(layout_.channels, static_cast<int>(layout_.rate), std::move(out));
  }

 private:
  bool readAt(size_t pos, void* to, size_t n) {
    if (!in_.seekg(static_cast<std::streamoff>(pos))) return false;
    in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
    return in_.gcount() == static_cast<std::streamsize>(n);
  }

  std::string path_, error_;
  std::ifstream in_;
  std::uint8_t buf_[64];
  Layout layout_;
};

}  // namespace

Result<WavData> WavData::read(const std::string& path, PartialFrame partial) {
  WavFile file(path, partial);
  if (!file.error().empty()) return Error{file.error()};
  return file.samples();
}

Result<void> WavData::check(const std::string& path, PartialFrame partial) {
  WavFile file(path, partial);
  if (!file.error().empty()) return Error{file.error()};
  return {};
}

Result<WavData> WavData::parse(std::span<const std::uint8_t> b, std::string_view where, PartialFrame partial) {
  auto l = walkChunks(b.size(), [b](size_t pos, size_t) { return b.data() + pos; }, where, partial);
  if (!l) return Error{l.error()};
  const std::uint8_t* data = b.data() + l->dataAt;
  const size_t frames = l->dataSize / l->blockAlign;
  std::vector<std::int16_t> samples(frames * static_cast<size_t>(l->channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  return WavData(l->channels, static_cast<int>(l->rate), std::move(samples));
}

std::uint64_t WavData::playbackBytes(std::uint64_t frames, std::uint32_t rate) {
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
