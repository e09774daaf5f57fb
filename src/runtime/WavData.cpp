#include "runtime/WavData.h"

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

}  // namespace

Result<WavData> WavData::read(const std::string& path, PartialFrame partial) {
  auto body = readBoundedFile(path, kMaxSoundFileBytes, path);
  if (!body) return Error{body.error()};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.value().data());
  return parse(std::span<const std::uint8_t>(bytes, body.value().size()), path, partial);
}

Result<WavData> WavData::parse(std::span<const std::uint8_t> b, std::string_view where, PartialFrame partial) {
  auto fail = [where](const std::string& what) { return Error{std::string(where) + ": " + what}; };
  if (b.size() < 12 || !tagIs(b.data(), "RIFF") || !tagIs(b.data() + 8, "WAVE")) {
    return fail("not a WAV file (no RIFF/WAVE header)");
  }
  const std::uint8_t* fmt = nullptr;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    const std::uint32_t size = u32(chunk + 4);
    const size_t body = pos + 8;
    if (size > b.size() - body) {
      return fail("chunk \"" + printableTag(chunk) + "\" runs past the end of the file");
    }
    if (tagIs(chunk, "fmt ")) {
      if (size < 16) return fail("format chunk too short");
      fmt = b.data() + body;
      if (u16(fmt) == kExtensible) {
        if (size < 40) return fail("extensible format chunk too short");
      }
    } else if (tagIs(chunk, "data")) {
      data = b.subspan(body, size);
      haveData = true;
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!fmt) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");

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
  if (partial == PartialFrame::Refuse && data.size() % static_cast<size_t>(blockAlign) != 0)
    return fail("the data chunk ends in a partial frame");

  const size_t frames = data.size() / static_cast<size_t>(blockAlign);
  std::vector<std::int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(data.data() + 2 * i));
  return WavData(channels, static_cast<int>(rate), std::move(samples));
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
