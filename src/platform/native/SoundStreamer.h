#pragma once

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "native/PlayCursor.h"
#include "native/SampleRing.h"
#include "runtime/WavStream.h"

namespace platform {

// Plays long sounds (the music) from their files as they go, converted to
// the device's format a piece at a time on a thread of its own, so the
// window holds a second of each instead of all of it. At the device's own
// rate the samples are those the whole sound converted at once would give;
// a resampled loop is filtered across its seam, as a stream runs on.
class SoundStreamer {
 public:
  // The device's rate and channel count.
  SoundStreamer(int rate, int channels);
  ~SoundStreamer();
  SoundStreamer(const SoundStreamer&) = delete;
  SoundStreamer& operator=(const SoundStreamer&) = delete;

  // Samples the ring of a playback holds: a second at the device's rate.
  std::size_t ringSamples() const { return static_cast<std::size_t>(rate_) * static_cast<std::size_t>(channels_); }

  // A playback of the sound of file `path` from positionMs, `passes` times,
  // asked for lateMs ago (see PlayCursor), its ring filled for the first
  // second; nullptr when it would play nothing, or the file cannot be read
  // any more (then said on standard error under `name`).
  std::shared_ptr<SampleRing> start(const std::string& name, const std::string& path, double positionMs, int passes,
                                    double lateMs);
  // Playbacks still being read.
  std::size_t streams();

 private:
  struct StreamDeleter {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
  };
  struct Stream {
    std::string name;
    rt::WavStream file;
    PlayCursor at;  // in frames of the file
    std::unique_ptr<SDL_AudioStream, StreamDeleter> convert;
    std::shared_ptr<SampleRing> ring;
    bool flushed = false;
    // Frames given to the converter, samples taken from it: at the end the
    // output is cut where the input ends, past the silence that carried the
    // converter's last samples out.
    std::uint64_t framesIn = 0, samplesOut = 0;
    double ratio = 1;  // device frames a frame of the file
    std::vector<std::int16_t> in;
    std::vector<float> out;
    std::vector<std::int16_t> played;
  };

  // Tops up the ring; false once the playback is over (played to its end,
  // let go by the mixer, or its file failed).
  static bool fill(Stream& s);
  static int running(void* self);
  void run();

  int rate_, channels_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::vector<std::shared_ptr<Stream>> streams_;
  bool quit_ = false;
  // An SDL thread, as SdlAudio's opening one is, for SDL's per-thread errors.
  SDL_Thread* thread_ = nullptr;
};

}  // namespace platform
