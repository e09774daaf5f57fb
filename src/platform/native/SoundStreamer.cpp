/*
 * Keeps long sounds playing from their files by staying ahead of the device. start() opens a file,
 * fills a ring and hands it back, and one thread shared by the listed streams then calls fill() on
 * each in turn. There the frames pass from the file through an SDL audio stream as floats, then
 * through Mixer::sample into the ring. mutex_ covers the list but not the filling: a stream
 * belongs to start() until it is listed, and to the thread afterwards.
 */
#include "native/SoundStreamer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "native/Mixer.h"

namespace platform {

namespace {
// Frames of the file read and converted at a time.
constexpr std::size_t kPieceFrames = 4096;
// The reading thread tops the rings up this often, so each stays most of a
// second ahead of the device, through a busy disk or a slow core.
constexpr auto kTopUpEvery = std::chrono::milliseconds(200);

// NaN, infinite and negative positions count as 0, as the cast to an unsigned integer would be
// undefined for them. 1500 ms at 22050 Hz gives 33075 frames.
std::size_t framesAt(double ms, int rate) {
  return static_cast<std::size_t>((std::isfinite(ms) ? std::max(ms, 0.0) : 0.0) * rate / 1000.0);
}
}  // namespace

SoundStreamer::SoundStreamer(int rate, int channels) : rate_(rate), channels_(channels) {}

SoundStreamer::~SoundStreamer() {
  {
    // Set under the lock, so the thread cannot miss it between testing quit_ and going to sleep.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  // The thread uses the members through `this`, so it must have ended before they are destroyed.
  if (thread_) SDL_WaitThread(thread_, nullptr);
}

std::shared_ptr<SampleRing> SoundStreamer::start(const std::string& name, const std::string& path, double positionMs,
                                                 int passes, double lateMs) {
  auto file = rt::WavStream::open(path);
  if (!file) {
    std::cerr << "audio: sound " + name + ": " + file.error() + " (it plays silently)\n";
    return nullptr;
  }
  const int rate = file->sampleRate(), inCh = file->channels();
  // Both offsets are counted at the file's rate, not the device's, since the cursor moves in
  // frames of the file.
  auto at = PlayCursor::start(file->frames(), framesAt(positionMs, rate), passes, framesAt(lateMs, rate));
  if (!at) return nullptr;
  auto s = std::make_shared<Stream>(
      Stream{name, std::move(file.value()), *at, nullptr, nullptr, false, 0, 0, 1, {}, {}, {}});
  s->convert.reset(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(inCh), rate, AUDIO_F32SYS,
                                      static_cast<Uint8>(channels_), rate_));
  if (!s->convert) {
    std::cerr << "audio: sound " << name << ": cannot convert (" << SDL_GetError() << ")\n";
    return nullptr;
  }
  s->ratio = static_cast<double>(rate_) / rate;
  s->ring = std::make_shared<SampleRing>(ringSamples(), channels_);
  s->in.resize(kPieceFrames * static_cast<std::size_t>(inCh));
  s->out.resize(kPieceFrames * static_cast<std::size_t>(channels_));
  s->played.resize(s->out.size());
  // The first second is there before the device asks for it.
  if (!fill(*s)) return s->ring;
  // Listed only after the first fill, so two threads never fill one stream at once. A sound that
  // ends within that fill is never listed.
  std::lock_guard lock(mutex_);
  streams_.push_back(s);
  if (!thread_) {
    thread_ = SDL_CreateThread(&SoundStreamer::running, "sound reading", this);
    if (!thread_) std::cerr << "audio: sound " << name << ": no thread to read it (" << SDL_GetError() << ")\n";
  }
  wake_.notify_all();
  return s->ring;
}

std::size_t SoundStreamer::streams() {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

bool SoundStreamer::fill(Stream& s) {
  SampleRing& ring = *s.ring;
  const std::size_t outCh = s.out.size() / kPieceFrames;
  for (;;) {
    if (ring.closed()) return false;
    // What the converter holds goes first, as far as the ring has room.
    const std::uint64_t ends =
        static_cast<std::uint64_t>(std::llround(static_cast<double>(s.framesIn) * s.ratio)) * outCh;
    // Rounded down to whole device frames, so a frame's channels are never split: 4097 free
    // samples in stereo allow 4096. After the flush the room also stops at `ends`: 1000 frames in
    // at a ratio of 2 make 4000 stereo samples.
    while (const std::size_t room =
               std::min<std::uint64_t>({ring.space(), s.out.size(), s.flushed ? ends - s.samplesOut : s.out.size()}) /
               outCh * outCh) {
      const int got = SDL_AudioStreamGet(s.convert.get(), s.out.data(), static_cast<int>(room * sizeof(float)));
      if (got < 0) {
        std::cerr << "audio: sound " << s.name << ": cannot convert (" << SDL_GetError() << ") (it stops)\n";
        ring.end();
        return false;
      }
      if (got == 0) break;
      const auto n = static_cast<std::size_t>(got) / sizeof(float);
      for (std::size_t i = 0; i < n; ++i) s.played[i] = Mixer::sample(s.out[i]);
      ring.put(std::span<const std::int16_t>(s.played.data(), n));
      s.samplesOut += n;
    }
    // A full ring is the usual way out: the stream stays listed for the next top-up.
    if (ring.space() < outCh) return true;
    if (s.flushed) {
      if (s.samplesOut < ends && SDL_AudioStreamAvailable(s.convert.get()) > 0) continue;
      ring.end();
      return false;
    }
    if (s.at.done()) {
      // The last pass is in: what the converter still holds back comes out,
      // carried by silence.
      s.flushed = true;
      std::fill(s.in.begin(), s.in.end(), std::int16_t{0});
      if (SDL_AudioStreamPut(s.convert.get(), s.in.data(), static_cast<int>(s.in.size() * sizeof(std::int16_t))) != 0 ||
          SDL_AudioStreamFlush(s.convert.get()) != 0) {
        ring.end();
        return false;
      }
      continue;
    }
    const auto inCh = static_cast<std::size_t>(s.file.channels());
    std::size_t first = 0;
    // It may give fewer frames than a whole piece, so the span and the byte count below follow
    // `frames`, not the size of the buffer.
    const std::size_t frames = s.at.take(kPieceFrames, first);
    const std::span<std::int16_t> piece(s.in.data(), frames * inCh);
    auto read = s.file.read(first, piece);
    if (!read) {
      std::cerr << "audio: sound " + s.name + ": " + read.error() + " (it stops)\n";
      ring.end();
      return false;
    }
    s.framesIn += frames;
    if (SDL_AudioStreamPut(s.convert.get(), piece.data(), static_cast<int>(piece.size_bytes())) != 0) {
      std::cerr << "audio: sound " << s.name << ": cannot convert (" << SDL_GetError() << ") (it stops)\n";
      ring.end();
      return false;
    }
  }
}

int SoundStreamer::running(void* self) {
  static_cast<SoundStreamer*>(self)->run();
  return 0;
}

void SoundStreamer::run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    // Working on a copy leaves the mutex free during file reads, so start() and streams() need not
    // wait for them.
    const std::vector<std::shared_ptr<Stream>> now = streams_;
    lock.unlock();
    std::vector<const Stream*> over;
    for (const auto& s : now)
      if (!fill(*s)) over.push_back(s.get());
    lock.lock();
    // Matched by address, not by position, because start() may have added streams while the lock
    // was released. `now` still owns them, so the addresses are valid.
    std::erase_if(streams_, [&over](const std::shared_ptr<Stream>& s) {
      return std::find(over.begin(), over.end(), s.get()) != over.end();
    });
    wake_.wait_for(lock, kTopUpEvery, [this] { return quit_; });
  }
}

}  // namespace platform
