#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "native/Mixer.h"
#include "native/SdlAudio.h"
#include "native/WavFile.h"

namespace {

void put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void tag(std::vector<std::uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

struct WavSpec {
  unsigned format = 1, channels = 2, rate = 44100, bits = 16;
  int blockAlign = -1;
  std::vector<std::int16_t> samples{1, -1, 1000, -1000};
  bool fmt = true, data = true;
  int dataSizeExtra = 0;
};

std::vector<std::uint8_t> wav(const WavSpec& s) {
  std::vector<std::uint8_t> b;
  tag(b, "RIFF");
  put32(b, 0);
  tag(b, "WAVE");
  tag(b, "LIST");  // an unrelated chunk of odd size, padded
  put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});
  if (s.fmt) {
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    const unsigned align = s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : s.channels * s.bits / 8;
    put32(b, s.rate * align);
    put16(b, align);
    put16(b, s.bits);
  }
  if (s.data) {
    tag(b, "data");
    put32(b, static_cast<std::uint32_t>(s.samples.size() * 2 + s.dataSizeExtra));
    for (auto v : s.samples) put16(b, static_cast<std::uint16_t>(v));
  }
  const auto riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return b;
}

TEST(WavFile, ReadsPcmSamples) {
  WavSpec s;
  s.samples = {1, -1, 1000, -1000, 32767, -32768};
  auto w = platform::WavFile::parse(wav(s), "t.wav");
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(w->channels(), 2);
  EXPECT_EQ(w->sampleRate(), 44100);
  EXPECT_EQ(w->frames(), 3u);
  EXPECT_EQ(w->samples(), s.samples);
}

TEST(WavFile, BadFilesGetAMessageNamingTheFileAndTheFault) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expect;
  };
  auto with = [](auto edit) {
    WavSpec s;
    edit(s);
    return wav(s);
  };
  std::vector<std::uint8_t> notRiff = wav({});
  notRiff[0] = 'X';
  std::vector<std::uint8_t> truncated = wav({});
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
      {"cut short", truncated, "past the end"},
  };
  for (const auto& c : cases) {
    auto w = platform::WavFile::parse(c.bytes, "sounds/x.wav");
    ASSERT_FALSE(w) << c.what;
    EXPECT_NE(w.error().find("sounds/x.wav: "), std::string::npos) << w.error();
    EXPECT_NE(w.error().find(c.expect), std::string::npos) << c.what << ": " << w.error();
  }
  auto missing = platform::WavFile::load("/nonexistent/music.wav");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/music.wav"), std::string::npos);
}

// A mono ramp 1, 2, 3, ... makes every position in the output readable.
platform::Mixer::Pcm ramp(int n) {
  auto v = std::make_shared<std::vector<float>>();
  for (int i = 1; i <= n; ++i) v->push_back(static_cast<float>(i) / 100);
  return v;
}

std::vector<int> run(platform::Mixer& m, size_t total, size_t chunk) {
  std::vector<int> out;
  std::vector<float> buf(chunk);
  while (out.size() < total) {
    m.mix(buf);
    for (float f : buf) out.push_back(static_cast<int>(std::lround(f * 100)));
  }
  out.resize(total);
  return out;
}

TEST(Mixer, LoopsPlayEveryPassBackToBackAcrossBufferEdges) {
  struct Case {
    size_t start;
    int passes;
    size_t chunk;
    std::vector<int> want;
  };
  const Case cases[] = {
      {0, 1, 4, {1, 2, 3, 4, 5, 0, 0, 0}},
      {0, 3, 4, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 0}},
      {0, 3, 7, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 0}},
      {0, 2, 1, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 0}},
      {3, 2, 3, {4, 5, 4, 5, 0, 0}},  // each pass starts again at the start position
      {0, 0, 4, {1, 2, 3, 4, 5, 0}},  // at least once
      {0, -5, 4, {1, 2, 3, 4, 5, 0}},
      {9, 3, 4, {0, 0, 0, 0}},  // past the end: nothing
  };
  for (const auto& c : cases) {
    platform::Mixer m(1);
    m.start(1, ramp(5), c.start, c.passes);
    EXPECT_EQ(run(m, c.want.size(), c.chunk), c.want) << "start " << c.start << " passes " << c.passes;
    EXPECT_EQ(m.voices(), 0u);
  }
}

TEST(Mixer, VoicesAddUpClipAndStopByChannel) {
  platform::Mixer m(2);
  auto loud = std::make_shared<std::vector<float>>(std::vector<float>{0.75f, -0.75f, 0.75f, -0.75f});
  m.start(1, loud, 0, 100);
  m.start(2, loud, 0, 100);
  m.start(3, ramp(4), 0, 1);
  std::vector<float> buf(4);
  m.mix(buf);
  EXPECT_FLOAT_EQ(buf[0], 1.0f);
  EXPECT_FLOAT_EQ(buf[1], -1.0f);
  m.stop(1);
  m.stop(42);  // unknown: nothing happens
  EXPECT_EQ(m.voices(), 1u) << "the ramp ran out, one loop stopped";
  m.mix(buf);
  EXPECT_FLOAT_EQ(buf[0], 0.75f);
  m.stop(2);
  m.mix(buf);
  EXPECT_FLOAT_EQ(buf[0], 0.0f);
}

class AudioDriver : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
  std::map<std::string, std::string> sounds() {
    const auto dir = std::filesystem::temp_directory_path() / "sdlaudio-test";
    std::filesystem::create_directories(dir);
    WavSpec s;
    s.rate = 22050;
    s.channels = 1;
    s.samples.assign(22050, 1000);
    const auto good = wav(s);
    std::ofstream(dir / "good.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    std::ofstream(dir / "bad.wav") << "not a wav";
    return {{"Good", (dir / "good.wav").string()},
            {"Bad", (dir / "bad.wav").string()},
            {"Gone", (dir / "gone.wav").string()}};
  }
};

TEST_F(AudioDriver, WithoutADevicePlaybackIsSilentButWorks) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  platform::SdlAudio audio(sounds());
  EXPECT_FALSE(audio.hasDevice());
  const auto a = audio.start("Good", 0, 9999);
  const auto b = audio.start("Good", 100, 1);
  EXPECT_NE(a, b);
  audio.stop(a);
  audio.stop(12345);
  EXPECT_EQ(audio.playing(), 0u);
}

TEST_F(AudioDriver, TheDummyDeviceMixesConvertedSounds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SdlAudio audio(sounds());
  if (!audio.hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  const auto id = audio.start("Good", 0, 9999);
  audio.start("Bad", 0, 1);      // failed to load: silent, no crash
  audio.start("Missing", 0, 1);  // not in the library at all
  EXPECT_EQ(audio.playing(), 1u);
  audio.stop(id);
  EXPECT_EQ(audio.playing(), 0u);
  audio.start("Good", 5000, 1);  // past the end of a one-second sound
  EXPECT_EQ(audio.playing(), 0u);
}

}  // namespace
