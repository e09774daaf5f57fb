#include "native/SdlAudio.h"

#include <alsa/asoundlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr int kDefaultRate = 44100;
// Frames of wrap-around context given to the resampler, so a looping piece
// is filtered across its seam instead of against silence.
constexpr size_t kSeamContext = 512;

struct StreamDeleter {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

// ALSA writes a line of its own for every configuration step that fails
// before SDL gives up on it; the one line this player writes says the same.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) {
    if (d_) SDL_LockAudioDevice(d_);
  }
  ~DeviceLock() {
    if (d_) SDL_UnlockAudioDevice(d_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID d_;
};

}  // namespace

SdlAudio::SdlAudio(std::map<std::string, std::string> sounds) : sounds_(std::move(sounds)) {
  opener_ = SDL_CreateThread(&SdlAudio::opening, "audio opening", this);
  if (!opener_) open();  // no thread to be had: open here, as it would be opened there
}

int SdlAudio::opening(void* self) {
  static_cast<SdlAudio*>(self)->open();
  return 0;
}

void SdlAudio::open() {
  prepare();
  {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (const Asked& a : asked_)
      play(a.id, a.sound, a.positionMs, a.loops, std::chrono::duration<double, std::milli>(now - a.at).count());
    asked_.clear();
    if (device_) SDL_PauseAudioDevice(device_, 0);
    open_ = true;
  }
  opened_.notify_all();
#ifdef __GLIBC__
  // This is the last of start-up's work. What it read and parsed on the way
  // (the library's text, the sounds as their files hold them) is freed by
  // now, much of it in the allocator's arenas of the threads that did the
  // work, which would keep those pages resident for the whole game.
  malloc_trim(0);
#endif
}

void SdlAudio::prepare() {
  // Headers first: which sounds are good, and the rate to ask for.
  std::map<std::string, rt::WavStream> files;
  for (const auto& [name, path] : sounds_) {
    auto file = rt::WavStream::open(path);
    if (!file) {
      std::cerr << "audio: sound " + name + ": " + file.error() + " (it will play silently)\n";
      continue;
    }
    files.emplace(name, std::move(file.value()));
  }

  snd_lib_error_set_handler(&quietAlsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "audio: no sound (" + std::string(SDL_GetError()) + ")\n";
    return;
  }
  subsystem_ = true;
  // Asking for the music's own rate spares it a resampling pass on most desktops.
  const int rate = files.empty() ? kDefaultRate : files.begin()->second.sampleRate();
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    std::cerr << "audio: no sound device (" + std::string(SDL_GetError()) + ")\n";
    return;
  }
  mixer_ = std::make_unique<Mixer>(spec_.channels);
  streamer_ = std::make_unique<SoundStreamer>(spec_.freq, spec_.channels);
  for (auto& [name, file] : files) {
    const double held =
        static_cast<double>(file.frames()) * spec_.freq / file.sampleRate() * spec_.channels * sizeof(std::int16_t);
    if (held > static_cast<double>(kStreamBytes)) {
      streamed_.emplace(name, sounds_.at(name));
      continue;
    }
    auto wav = file.readAll();
    if (!wav) {
      std::cerr << "audio: sound " + name + ": " + wav.error() + " (it will play silently)\n";
      continue;
    }
    if (auto pcm = convert(name, wav.value(), spec_.freq)) pcm_.emplace(name, std::move(pcm));
  }
}

SdlAudio::~SdlAudio() {
  if (opener_) SDL_WaitThread(opener_, nullptr);
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::waitOpen() {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [this] { return open_; });
}

bool SdlAudio::hasDevice() {
  waitOpen();
  return device_ != 0;
}

Mixer::Pcm SdlAudio::convert(const std::string& name, const rt::WavData& wav, int rate) {
  const int inCh = wav.channels();
  const size_t frames = wav.frames();
  const auto& s = wav.samples();
  std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(inCh), wav.sampleRate(), AUDIO_F32SYS, spec_.channels, rate));
  if (!stream) {
    std::cerr << "audio: sound " << name << ": cannot convert (" << SDL_GetError() << ")\n";
    return nullptr;
  }
  const bool resampling = wav.sampleRate() != rate;
  const size_t context = resampling ? std::min(kSeamContext, frames) : 0;
  auto put = [&](size_t firstFrame, size_t count) {
    return SDL_AudioStreamPut(stream.get(), s.data() + firstFrame * inCh,
                              static_cast<int>(count * inCh * sizeof(std::int16_t))) == 0;
  };
  bool ok = true;
  if (context) ok = put(frames - context, context);
  ok = ok && put(0, frames);
  if (context) ok = ok && put(0, context);
  ok = ok && SDL_AudioStreamFlush(stream.get()) == 0;
  if (!ok) {
    std::cerr << "audio: sound " << name << ": cannot convert (" << SDL_GetError() << ")\n";
    return nullptr;
  }
  // Read out a piece at a time, so the sound is never held as floats whole.
  const size_t outCh = spec_.channels;
  const double ratio = static_cast<double>(rate) / wav.sampleRate();
  const size_t from = static_cast<size_t>(std::llround(context * ratio)) * outCh;
  const size_t to = from + static_cast<size_t>(std::llround(frames * ratio)) * outCh;
  auto pcm = std::make_shared<std::vector<std::int16_t>>();
  pcm->reserve(to - from);
  std::vector<float> piece(size_t{1} << 14);
  for (size_t seen = 0;;) {
    const int got = SDL_AudioStreamGet(stream.get(), piece.data(), static_cast<int>(piece.size() * sizeof(float)));
    if (got <= 0) break;
    for (size_t i = 0, n = static_cast<size_t>(got) / sizeof(float); i < n; ++i, ++seen)
      if (seen >= from && seen < to) pcm->push_back(Mixer::sample(piece[i]));
  }
  return pcm;
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->mixer_->mix(std::span<float>(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float)));
}

rt::ChannelId SdlAudio::start(const std::string& sound, double positionMs, int loops) {
  std::unique_lock lock(mutex_);
  const rt::ChannelId id = next_++;
  if (!open_) {
    asked_.push_back(Asked{id, sound, positionMs, loops, Clock::now()});
    return id;
  }
  lock.unlock();
  play(id, sound, positionMs, loops, 0);
  return id;
}

void SdlAudio::play(rt::ChannelId id, const std::string& sound, double positionMs, int loops, double lateMs) {
  if (!device_) return;
  if (const auto it = streamed_.find(sound); it != streamed_.end()) {
    // Read outside the device's lock: the callback never waits on a file.
    auto ring = streamer_->start(sound, it->second, positionMs, loops, lateMs);
    if (!ring) return;
    DeviceLock lock(device_);
    mixer_->start(id, std::move(ring));
    return;
  }
  const auto it = pcm_.find(sound);
  if (it == pcm_.end()) return;
  const auto frames = [rate = spec_.freq](double ms) {
    return static_cast<size_t>((std::isfinite(ms) ? std::max(ms, 0.0) : 0.0) * rate / 1000.0);
  };
  DeviceLock lock(device_);
  mixer_->start(id, it->second, frames(positionMs), loops, frames(lateMs));
}

void SdlAudio::stop(rt::ChannelId channel) {
  std::unique_lock lock(mutex_);
  if (!open_) {
    std::erase_if(asked_, [channel](const Asked& a) { return a.id == channel; });
    return;
  }
  lock.unlock();
  if (!device_) return;
  DeviceLock device(device_);
  mixer_->stop(channel);
}

bool SdlAudio::streamed(const std::string& sound) {
  waitOpen();
  return streamed_.contains(sound);
}

std::size_t SdlAudio::heldBytes() {
  waitOpen();
  std::size_t bytes = 0;
  for (const auto& [name, pcm] : pcm_) bytes += pcm->size() * sizeof(std::int16_t);
  return bytes;
}

size_t SdlAudio::playing() {
  waitOpen();
  if (!device_) return 0;
  DeviceLock lock(device_);
  return mixer_->voices();
}

}  // namespace platform
