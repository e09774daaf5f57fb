/*
 * Builds small WAV files in memory and checks what WavData makes of them. A WavSpec describes one
 * file, sound by default, and wav() turns it into bytes, so a test changes only the fields it is
 * about. Faulty bytes go through parse, then through a file on disk to read and check, which must
 * agree on the error text. The remaining tests cover accepted rates and channels, a partial last
 * frame, and encode followed by parse.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/WavData.h"

namespace {

// Low byte first, as WAV stores its numbers; bits above the sixteenth are dropped.
void put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void tag(std::vector<std::uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// The defaults make a valid file of two stereo frames. The samples are written as 16-bit values
// whatever bits says, so changing bits alters only the header.
struct WavSpec {
  unsigned format = 1, channels = 2, rate = 44100, bits = 16;
  // Negative means the block size is worked out from channels and bits; zero or more is written as
  // given.
  int blockAlign = -1;
  std::vector<std::int16_t> samples{1, -1, 1000, -1000};
  bool fmt = true, data = true;
  // Added to the size the data chunk claims, with no bytes behind it: 100 makes the default chunk
  // claim 108 bytes and hold 8.
  int dataSizeExtra = 0;
  int fmtChunks = 1, dataChunks = 1;
  bool dataFirst = false;
};

std::vector<std::uint8_t> wav(const WavSpec& s) {
  std::vector<std::uint8_t> b;
  tag(b, "RIFF");
  put32(b, 0);
  tag(b, "WAVE");
  tag(b, "LIST");  // an unrelated chunk of odd size, padded
  // The size says 3 but four bytes follow, the last being the pad that brings chunks to an even
  // offset. A reader that trusted the size alone would look for the next tag one byte early.
  put32(b, 3);
  for (std::uint8_t c : {'a', 'b', 'c', '\0'}) b.push_back(c);
  const auto fmt = [&] {
    for (int n = 0; s.fmt && n < s.fmtChunks; ++n) {
      tag(b, "fmt ");
      put32(b, 16);
      put16(b, s.format);
      put16(b, s.channels);
      put32(b, s.rate);
      // The defaults give 2 * 16 / 8 = 4 bytes a frame. With 65535 channels the product is 131070,
      // which put16 cuts to 65534; that case still expects the channel count in its message.
      const unsigned align = s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : s.channels * s.bits / 8;
      put32(b, s.rate * align);
      put16(b, align);
      put16(b, s.bits);
    }
  };
  const auto data = [&] {
    for (int n = 0; s.data && n < s.dataChunks; ++n) {
      tag(b, "data");
      put32(b, static_cast<std::uint32_t>(s.samples.size() * 2 + s.dataSizeExtra));
      for (auto v : s.samples) put16(b, static_cast<std::uint16_t>(v));
    }
  };
  if (s.dataFirst) data();
  fmt();
  if (!s.dataFirst) data();
  // The RIFF size leaves out its own tag and size field, so it is known only now and replaces the
  // zero written at offset 4. The default file is 64 bytes long and stores 56.
  const auto riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return b;
}

TEST(WavData, ReadsPcmSamples) {
  WavSpec s;
  s.samples = {1, -1, 1000, -1000, 32767, -32768};
  auto w = rt::WavData::parse(wav(s), "t.wav");
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(w->channels(), 2);
  EXPECT_EQ(w->sampleRate(), 44100);
  EXPECT_EQ(w->frames(), 3u);
  EXPECT_EQ(w->samples(), s.samples);
}

TEST(WavData, BadFilesGetAMessageNamingTheFileAndTheFault) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expect;
  };
  // Each edit starts from a fresh default spec, so a case carries just the fault it sets.
  auto with = [](auto edit) {
    WavSpec s;
    edit(s);
    return wav(s);
  };
  std::vector<std::uint8_t> notRiff = wav({});
  notRiff[0] = 'X';
  std::vector<std::uint8_t> truncated = wav({});
  // The default data chunk claims 8 bytes and now has 5 left.
  truncated.resize(truncated.size() - 3);
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"other header", notRiff, "not a WAV file"},
      {"8-bit", with([](WavSpec& s) { s.bits = 8; }), "8-bit"},
      {"float", with([](WavSpec& s) {
         s.format = 3;
         s.bits = 32;
       }),
       "not PCM"},
      {"no channels", with([](WavSpec& s) { s.channels = 0; }), "0 channels"},
      {"zero rate", with([](WavSpec& s) { s.rate = 0; }), "sample rate"},
      {"odd block", with([](WavSpec& s) { s.blockAlign = 3; }), "block size"},
      {"no fmt", with([](WavSpec& s) { s.fmt = false; }), "no format chunk"},
      {"no data", with([](WavSpec& s) { s.data = false; }), "no data chunk"},
      {"data past end", with([](WavSpec& s) { s.dataSizeExtra = 100; }), "past the end"},
      {"three channels", with([](WavSpec& s) { s.channels = 3; }), "3 channels; only mono and stereo"},
      {"65535 channels", with([](WavSpec& s) { s.channels = 65535; }), "65535 channels"},
      {"rate 1", with([](WavSpec& s) { s.rate = 1; }), "sample rate 1 Hz"},
      {"rate below 8 kHz", with([](WavSpec& s) { s.rate = 7999; }), "sample rate 7999 Hz"},
      {"rate above 192 kHz", with([](WavSpec& s) { s.rate = 192001; }), "sample rate 192001 Hz"},
      {"control bytes in a chunk tag", [] {
         auto b = wav({});
         // A tag of four bytes, then a little-endian size of 0x7FFFFFFF with nothing after it.
         // Unprintable tag bytes must come out escaped in the message.
         b.insert(b.end(), {'\n', 0x01, 'x', 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
         return b;
       }(),
       "chunk \"\\x0A\\x01x\\xFF\" runs past the end"},
      {"cut short", truncated, "past the end"},
      // Read one way by one player and another way by another, so refused.
      {"two format chunks", with([](WavSpec& s) { s.fmtChunks = 2; }), "two format chunks"},
      {"two data chunks", with([](WavSpec& s) { s.dataChunks = 2; }), "two data chunks"},
      {"data before format", with([](WavSpec& s) { s.dataFirst = true; }),
       "the data chunk comes before the format chunk"},
      {"empty data", with([](WavSpec& s) { s.samples.clear(); }), "the data chunk holds no whole frame"},
      {"less than a frame", with([](WavSpec& s) { s.samples = {7}; }), "the data chunk holds no whole frame"},
      // 175 seconds of 8 kHz mono is 2.8 MB as a file and 67 MB as played.
      {"too long to hold as played", with([](WavSpec& s) {
         s.channels = 1;
         s.rate = 8000;
         // 1.4 million frames are 67.2 million bytes as played, and the message divides by
         // 1,048,576 to reach 64.1 MB.
         s.samples.assign(175 * 8000, 0);
       }),
       "175 seconds long: played, it would take 64.1 MB, more than the 64 MB a sound may take"},
  };
  // Checking a file's headers must come to what reading it does, word for word.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wavdata-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "x.wav").string();
  for (const auto& c : cases) {
    auto w = rt::WavData::parse(c.bytes, "sounds/x.wav");
    ASSERT_FALSE(w) << c.what;
    EXPECT_NE(w.error().find("sounds/x.wav: "), std::string::npos) << w.error();
    EXPECT_NE(w.error().find(c.expect), std::string::npos) << c.what << ": " << w.error();
    // The unnamed stream is destroyed at the end of this statement, so the bytes are on file
    // before read opens it. Opening also empties the file, so a shorter case keeps no tail of a
    // longer one.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    auto read = rt::WavData::read(file);
    auto checked = rt::WavData::check(file);
    ASSERT_FALSE(read) << c.what;
    ASSERT_FALSE(checked) << c.what;
    EXPECT_EQ(checked.error(), read.error()) << c.what;
  }
  // A folder and a missing file must fail too, with the path in the message.
  for (const std::string& other : {dir.string(), (dir / "absent.wav").string()}) {
    auto read = rt::WavData::read(other);
    auto checked = rt::WavData::check(other);
    ASSERT_FALSE(read);
    ASSERT_FALSE(checked);
    EXPECT_NE(read.error().find(other), std::string::npos) << read.error();
    EXPECT_EQ(checked.error(), read.error());
  }
  WavSpec partial;
  // Three samples are one and a half stereo frames: accepted by default with the 7 dropped, an
  // error under PartialFrame::Refuse.
  partial.samples = {1, -1, 7};
  const auto good = wav({}), cut = wav(partial);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  EXPECT_TRUE(rt::WavData::check(file));
  auto whole = rt::WavData::read(file);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->samples(), WavSpec{}.samples);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  EXPECT_TRUE(rt::WavData::check(file));
  auto dropped = rt::WavData::read(file);
  ASSERT_TRUE(dropped) << dropped.error();
  EXPECT_EQ(dropped->samples(), (std::vector<std::int16_t>{1, -1}));
  auto refused = rt::WavData::check(file, rt::PartialFrame::Refuse);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), rt::WavData::read(file, rt::PartialFrame::Refuse).error());
  std::filesystem::remove_all(dir);
}

TEST(WavData, TheRatesAndChannelsThatPlayEverywhereAreRead) {
  // 8000 and 192000 are the outermost rates accepted; 7999 and 192001 are among the bad files
  // above.
  for (const auto& [channels, rate] : {std::pair{1u, 8000u}, {2u, 8000u}, {1u, 192000u}, {2u, 48000u}}) {
    WavSpec s;
    s.channels = channels;
    s.rate = rate;
    auto w = rt::WavData::parse(wav(s), "t.wav");
    EXPECT_TRUE(w) << channels << " channels at " << rate << ": " << w.error();
  }
}

TEST(WavData, APartialFrameAtTheEndIsDroppedOrRefusedAsAsked) {
  WavSpec s;
  s.samples = {1, -1, 1000, -1000, 7};  // two and a half stereo frames
  const std::vector<std::uint8_t> bytes = wav(s);
  auto dropped = rt::WavData::parse(bytes, "x.wav");
  ASSERT_TRUE(dropped) << dropped.error();
  EXPECT_EQ(dropped->frames(), 2u);
  EXPECT_EQ(dropped->samples(), (std::vector<std::int16_t>{1, -1, 1000, -1000}));
  auto refused = rt::WavData::parse(bytes, "x.wav", rt::PartialFrame::Refuse);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("x.wav: "), std::string::npos) << refused.error();
  EXPECT_NE(refused.error().find("partial frame"), std::string::npos) << refused.error();
}

TEST(WavData, EncodedFilesReadBackUnchanged) {
  const struct {
    int channels, rate;
    std::vector<std::int16_t> samples;
  } cases[] = {
      {2, 44100, {0, -1, 32767, -32768, 12345, -12345}},
      {1, 22050, {5, 4, 3}},
      {2, 48000, {0, 0}},
  };
  for (const auto& c : cases) {
    const rt::WavData original(c.channels, c.rate, c.samples);
    const auto bytes = original.encode();
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's tag and size. Six samples therefore make 56 bytes.
    EXPECT_EQ(bytes.size(), 44 + 2 * c.samples.size());
    // Refuse makes a partial frame written by encode an error here instead of a silent drop.
    auto back = rt::WavData::parse(bytes, "memory", rt::PartialFrame::Refuse);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->channels(), c.channels);
    EXPECT_EQ(back->sampleRate(), c.rate);
    EXPECT_EQ(back->samples(), c.samples);
  }
}

}  // namespace
