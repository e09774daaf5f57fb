#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "native/Mixer.h"
#include "runtime/SoundPlayer.h"
#include "runtime/WavData.h"

namespace platform {

// Library sounds through SDL's audio device with our own mixer in the
// device callback. Sounds are decoded and converted to the device format
// once, up front. Without a device the player still hands out channels
// and simply stays silent.
class SdlAudio : public rt::SoundPlayer {
 public:
  // sounds: library sound name -> WAV file path.
  explicit SdlAudio(const std::map<std::string, std::string>& sounds);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  rt::ChannelId start(const std::string& sound, double positionMs, int loops) override;
  void stop(rt::ChannelId channel) override;

  bool hasDevice() const { return device_ != 0; }
  // Voices still sounding (0 without a device).
  size_t playing();

 private:
  static void callback(void* self, Uint8* stream, int len);
  Mixer::Pcm convert(const std::string& name, const rt::WavData& wav, int rate);

  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::unique_ptr<Mixer> mixer_;
  std::map<std::string, Mixer::Pcm> pcm_;
  rt::ChannelId next_ = 1;
};

}  // namespace platform
