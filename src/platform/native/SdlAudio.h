#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "native/Mixer.h"
#include "native/SoundStreamer.h"
#include "runtime/SoundPlayer.h"
#include "runtime/WavData.h"
#include "runtime/WavStream.h"

namespace platform {

// Library sounds through SDL's audio device with our own mixer in the
// device callback. Short sounds are converted to the device format once,
// up front, and held; a long one (the music) is streamed from its file as
// it plays. Without a device the player still hands out channels and
// simply stays silent.
//
// Reading the sounds and opening the device take longer than everything
// else before the first picture, so they happen on a thread of their own.
// What is started meanwhile waits for the device and then comes in where it
// would be by then: the music keeps time with the game either way.
class SdlAudio : public rt::SoundPlayer {
 public:
  // sounds: library sound name -> WAV file path. SDL's video must be set
  // up, and its hints set, before: the opening runs beside the caller.
  explicit SdlAudio(std::map<std::string, std::string> sounds);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  rt::ChannelId start(const std::string& sound, double positionMs, int loops) override;
  void stop(rt::ChannelId channel) override;

  // These two wait for the opening to end.
  bool hasDevice();
  // Voices still sounding (0 without a device).
  size_t playing();
  // Sounds longer than this once converted are streamed, not held: the music
  // (5.5 MB held) but none of the effects (a third of a megabyte at most).
  static constexpr std::uint64_t kStreamBytes = 1 << 20;
  // Whether `sound` is streamed, and how many bytes the held ones take.
  bool streamed(const std::string& sound);
  std::size_t heldBytes();

 private:
  using Clock = std::chrono::steady_clock;
  struct Asked {
    rt::ChannelId id;
    std::string sound;
    double positionMs;
    int loops;
    Clock::time_point at;
  };

  static int opening(void* self);
  void open();
  void prepare();
  void play(rt::ChannelId id, const std::string& sound, double positionMs, int loops, double lateMs);
  void waitOpen();
  static void callback(void* self, Uint8* stream, int len);
  Mixer::Pcm convert(const std::string& name, const rt::WavData& wav, int rate);

  // Set by the opening thread before it says it is done, read-only after.
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::unique_ptr<Mixer> mixer_;
  std::map<std::string, Mixer::Pcm> pcm_;
  std::map<std::string, std::string> streamed_;  // name -> path
  std::unique_ptr<SoundStreamer> streamer_;

  std::mutex mutex_;  // guards open_ and asked_
  std::condition_variable opened_;
  bool open_ = false;
  std::vector<Asked> asked_;  // started before the device was open
  rt::ChannelId next_ = 1;
  std::map<std::string, std::string> sounds_;  // for the opening thread
  // An SDL thread, not a std::thread: SDL keeps its error messages per
  // thread and frees them only for threads it made.
  SDL_Thread* opener_ = nullptr;
};

}  // namespace platform
