#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "native/Mixer.h"
#include "native/SampleRing.h"
#include "native/SdlAudio.h"
#include "native/SoundStreamer.h"
#include "runtime/WavData.h"

namespace {

// Sounds as the mixer holds them, from their float samples.
platform::Mixer::Pcm pcm(const std::vector<float>& samples) {
  auto v = std::make_shared<std::vector<std::int16_t>>();
  for (float f : samples) v->push_back(platform::Mixer::sample(f));
  return v;
}

// A mono ramp 1, 2, 3, ... makes every position in the output readable.
platform::Mixer::Pcm ramp(int n) {
  std::vector<float> v;
  for (int i = 1; i <= n; ++i) v.push_back(static_cast<float>(i) / 100);
  return pcm(v);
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
    size_t late = 0;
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
      // Started late: in where it would be by now, loops still from the start position.
      {0, 2, 4, {3, 4, 5, 1, 2, 3, 4, 5, 0}, 2},
      {1, 3, 4, {3, 4, 5, 2, 3, 4, 5, 0}, 5},
      {0, 2, 4, {0, 0}, 10},  // every pass already over
  };
  for (const auto& c : cases) {
    platform::Mixer m(1);
    m.start(1, ramp(5), c.start, c.passes, c.late);
    EXPECT_EQ(run(m, c.want.size(), c.chunk), c.want)
        << "start " << c.start << " passes " << c.passes << " late " << c.late;
    EXPECT_EQ(m.voices(), 0u);
  }
}

TEST(Mixer, VoicesAddUpClipAndStopByChannel) {
  platform::Mixer m(2);
  auto loud = pcm({0.75f, -0.75f, 0.75f, -0.75f});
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

// A sound played at the device's own rate is mixed to the bit as the
// device's floats were; a louder float is clipped, not wrapped.
TEST(Mixer, SamplesComeBackFromTheDevicesFloatsExactly) {
  for (int x : {-32768, -32767, -1, 0, 1, 12345, 32767})
    EXPECT_EQ(platform::Mixer::sample(static_cast<float>(x) / 32768), x);
  EXPECT_EQ(platform::Mixer::sample(1.0f), 32767);
  EXPECT_EQ(platform::Mixer::sample(-1.5f), -32768);
  EXPECT_EQ(platform::Mixer::sample(3.0f), 32767);
}

// The frame sounds of a stage start while the music loops: each comes in at
// the next buffer, several at once, and the music runs on unbroken beneath
// and after them.
TEST(Mixer, SoundsStartedTogetherPlayOverTheLoopingMusic) {
  platform::Mixer m(1);
  const auto level = [](int hundredths, size_t frames) {
    return pcm(std::vector<float>(frames, static_cast<float>(hundredths) / 100));
  };
  m.start(1, ramp(5), 0, 9999);
  struct Step {
    std::vector<std::pair<int, platform::Mixer::Pcm>> starts;  // before this buffer
    std::vector<int> want;
    size_t voices;
  };
  const Step steps[] = {
      {{}, {1, 2, 3, 4}, 1},
      {{{2, level(10, 3)}}, {15, 11, 12, 3}, 1},
      {{{3, level(20, 2)}, {4, level(30, 1)}}, {54, 25, 1, 2}, 1},
      {{}, {3, 4, 5, 1}, 1},
  };
  int n = 0;
  for (const Step& step : steps) {
    for (const auto& [id, pcm] : step.starts) m.start(static_cast<std::uint64_t>(id), pcm, 0, 1);
    EXPECT_EQ(run(m, 4, 4), step.want) << "buffer " << n;
    EXPECT_EQ(m.voices(), step.voices) << "buffer " << n;
    ++n;
  }
}

class AudioDriver : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir_);
  }
  std::map<std::string, std::string> sounds() {
    std::filesystem::create_directories(dir_);
    const auto good = rt::WavData(1, 22050, std::vector<std::int16_t>(22050, 1000)).encode();
    std::ofstream(dir_ / "good.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    std::ofstream(dir_ / "bad.wav") << "not a wav";
    return {{"Good", (dir_ / "good.wav").string()},
            {"Bad", (dir_ / "bad.wav").string()},
            {"Gone", (dir_ / "gone.wav").string()}};
  }

 private:
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("sdlaudio-test-" + std::to_string(getpid()));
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

TEST_F(AudioDriver, AMissingSoundCardIsOneLineOfOutput) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  const auto library = sounds();
  testing::internal::CaptureStderr();
  bool device = false;
  {
    platform::SdlAudio audio(library);
    device = audio.hasDevice();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  if (device) GTEST_SKIP() << "this machine has a sound card";
  // The two broken files of the library say so too; what matters is that the
  // sound system adds nothing of its own beside the player's one line.
  std::vector<std::string> lines;
  for (size_t at = 0; at < err.size();) {
    const size_t end = err.find('\n', at);
    lines.push_back(err.substr(at, end - at));
    at = end == std::string::npos ? err.size() : end + 1;
  }
  const auto device_lines =
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("audio: no sound"); });
  EXPECT_EQ(device_lines, 1) << err;
  for (const auto& l : lines) EXPECT_TRUE(l.starts_with("audio: ")) << err;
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

// The device opens beside the game: what the game starts and stops in the
// meantime is played, or not, as if it had been open all along.
TEST_F(AudioDriver, WhatIsStartedWhileTheDeviceOpensPlaysOnceItIs) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SdlAudio audio(sounds());
  const auto kept = audio.start("Good", 0, 9999);
  audio.stop(audio.start("Good", 0, 9999));
  audio.start("Good", 2000, 1);  // past the end of a one-second sound
  if (!audio.hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_EQ(audio.playing(), 1u);
  audio.stop(kept);
  EXPECT_EQ(audio.playing(), 0u);
}

}  // namespace

namespace {

// What a reader takes from a ring when it waits for the writer, as a test
// does: everything held, in order, until the ring says it is over.
std::vector<int> drain(platform::SampleRing& ring, size_t capacity, double timeoutS = 20) {
  std::vector<int> got;
  std::vector<float> buf;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutS);
  for (bool more = true; more && std::chrono::steady_clock::now() < until;) {
    const size_t held = capacity - ring.space();
    if (held == 0) {
      // Nothing held: over, if the writer said so.
      buf.assign(0, 0.0f);
      if (!ring.addTo(buf, 1.0f)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    buf.assign(held, 0.0f);
    more = ring.addTo(buf, 1.0f);
    for (float f : buf) got.push_back(static_cast<int>(f));
  }
  return got;
}

}  // namespace

TEST(SampleRing, AReaderAheadOfTheWriterHearsSilenceAndKeepsTime) {
  platform::SampleRing ring(6, 2);
  const std::int16_t a[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(ring.put(a), 6u) << "whole frames, as many as fit";
  EXPECT_EQ(ring.space(), 0u);
  std::vector<float> out(4, 0.0f);
  EXPECT_TRUE(ring.addTo(out, 1.0f));
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4}));
  // The writer is late: two samples are there, the rest is silence now and
  // skipped when it comes, so what follows lands where it belongs.
  out.assign(6, 0.0f);
  EXPECT_TRUE(ring.addTo(out, 1.0f));
  EXPECT_EQ(out, (std::vector<float>{5, 6, 0, 0, 0, 0}));
  EXPECT_EQ(ring.missed(), 4u);
  const std::int16_t late[] = {7, 8, 9, 10, 11, 12};
  EXPECT_EQ(ring.put(late), 6u) << "across the ring's end";
  out.assign(4, 0.5f);
  EXPECT_TRUE(ring.addTo(out, 2.0f)) << "added, scaled";
  EXPECT_EQ(out, (std::vector<float>{22.5f, 24.5f, 0.5f, 0.5f}));
  ring.end();
  EXPECT_FALSE(ring.addTo(out, 1.0f)) << "played out";
  EXPECT_EQ(ring.missed(), 6u) << "missing after the end is not owed";
  EXPECT_FALSE(ring.closed());
  ring.close();
  EXPECT_TRUE(ring.closed());
}

class Streaming : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const rt::WavData& wav) {
    std::filesystem::create_directories(dir_);
    const auto bytes = wav.encode();
    const auto path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("streaming-test-" + std::to_string(getpid()));
};

// At the device's rate a streamed sound is, sample for sample, the sound
// walked as a held one is: every pass from the start position, a late
// start coming in where it would be, across many refills of the ring.
TEST_F(Streaming, AtTheDevicesRateItPlaysTheFilesSamplesPassAfterPass) {
  const int rate = 8000;
  std::vector<std::int16_t> s;
  for (int i = 0; i < 2 * 5000; ++i) s.push_back(static_cast<std::int16_t>((i * 7919) % 60000 - 30000));
  const std::string path = write("long.wav", rt::WavData(2, rate, s));
  struct Case {
    double positionMs, lateMs;
    int passes;
  };
  for (const Case c : {Case{0, 0, 3}, Case{250, 0, 4}, Case{100, 900, 2}, Case{0, 0, 0}}) {
    platform::SoundStreamer streamer(rate, 2);
    auto ring = streamer.start("Long", path, c.positionMs, c.passes, c.lateMs);
    ASSERT_TRUE(ring);
    std::vector<int> want;
    const size_t from = static_cast<size_t>(c.positionMs * rate / 1000) * 2;
    for (int p = 0; p < std::max(c.passes, 1); ++p)
      want.insert(want.end(), s.begin() + static_cast<long>(from), s.end());
    want.erase(want.begin(), want.begin() + static_cast<long>(c.lateMs * rate / 1000) * 2);
    const auto got = drain(*ring, streamer.ringSamples());
    EXPECT_EQ(got, want) << "from " << c.positionMs << " late " << c.lateMs << " passes " << c.passes;
    EXPECT_EQ(ring->missed(), 0u);
  }
}

// Resampled, a loop is filtered across its seam as a stream runs on: a
// tone whose periods fill the sound exactly comes out clean at every seam.
TEST_F(Streaming, AResampledLoopHasNoClickAtItsSeam) {
  const int rate = 22050, device = 44100, period = 49;  // 450 periods a pass
  std::vector<std::int16_t> s;
  const double kTwoPi = 6.283185307179586;
  for (int i = 0; i < period * 450; ++i) s.push_back(static_cast<std::int16_t>(12000 * std::sin(kTwoPi * i / period)));
  const std::string path = write("tone.wav", rt::WavData(1, rate, s));
  platform::SoundStreamer streamer(device, 1);
  auto ring = streamer.start("Tone", path, 0, 3, 0);
  ASSERT_TRUE(ring);
  const auto got = drain(*ring, streamer.ringSamples());
  ASSERT_NEAR(static_cast<double>(got.size()), 3.0 * s.size() * 2, 64);
  // Past the resampler's start, each output sample is the tone at twice the rate.
  double worst = 0;
  for (size_t i = 200; i + 200 < got.size(); ++i)
    worst = std::max(worst, std::abs(got[i] - 12000 * std::sin(kTwoPi * static_cast<double>(i) / (2 * period))));
  EXPECT_LT(worst, 200) << "of 12000";
}

TEST_F(Streaming, NothingToPlayOrNoFileIsNoRing) {
  const std::string path = write("short.wav", rt::WavData(1, 8000, std::vector<std::int16_t>(800, 5)));
  platform::SoundStreamer streamer(8000, 1);
  EXPECT_FALSE(streamer.start("Short", path, 5000, 1, 0)) << "past the end";
  EXPECT_FALSE(streamer.start("Short", path, 0, 2, 250)) << "both passes over by now";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(streamer.start("Gone", (dir_ / "gone.wav").string(), 0, 1, 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: sound Gone: "), std::string::npos);
  EXPECT_EQ(streamer.streams(), 0u);
}

// The music is read as it plays, so the window holds only the effects; a
// file gone since start-up plays silently and says so.
TEST_F(Streaming, TheDeviceStreamsLongSoundsAndHoldsShortOnes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string shortPath = write("short.wav", rt::WavData(2, 22050, std::vector<std::int16_t>(2 * 22050, 100)));
  const std::string longPath = write("long.wav", rt::WavData(2, 22050, std::vector<std::int16_t>(2 * 22050 * 13, 100)));
  {
    platform::SdlAudio audio({{"Long", longPath}, {"Short", shortPath}});
    if (!audio.hasDevice()) {
      unsetenv("SDL_AUDIODRIVER");
      GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_TRUE(audio.streamed("Long"));
    EXPECT_FALSE(audio.streamed("Short"));
    EXPECT_LT(audio.heldBytes(), size_t{1} << 20);
    const auto music = audio.start("Long", 0, 9999);
    audio.start("Short", 0, 1);
    EXPECT_GE(audio.playing(), 1u);
    audio.stop(music);
    std::filesystem::remove(longPath);
    testing::internal::CaptureStderr();
    audio.start("Long", 0, 9999);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: sound Long: "), std::string::npos);
    EXPECT_LE(audio.playing(), 1u) << "only the effect, if it still sounds";
  }
  unsetenv("SDL_AUDIODRIVER");
}
