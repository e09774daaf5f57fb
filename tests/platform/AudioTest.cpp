#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "native/Mixer.h"
#include "native/SdlAudio.h"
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
