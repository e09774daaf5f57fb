#include "native/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {

namespace {
// What SDL scales a 16-bit sample by on its way to float: a power of two,
// so the sum is what mixing the device's floats gave.
constexpr float kScale = 1.0f / 32768;
}  // namespace

std::int16_t Mixer::sample(float f) {
  const float scaled = std::clamp(f * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(std::lrint(scaled));
}

void Mixer::start(std::uint64_t id, Pcm pcm, size_t startFrame, int passes, size_t lateFrames) {
  assert(pcm);
  const auto ch = static_cast<size_t>(channels_);
  if (auto at = PlayCursor::start(pcm->size(), startFrame * ch, passes, lateFrames * ch))
    voices_.push_back(Voice{id, std::move(pcm), *at, nullptr});
}

void Mixer::start(std::uint64_t id, std::shared_ptr<SampleRing> ring) {
  assert(ring);
  voices_.push_back(Voice{id, nullptr, {}, std::move(ring)});
}

void Mixer::stop(std::uint64_t id) {
  std::erase_if(voices_, [id](const Voice& v) {
    if (v.id != id) return false;
    if (v.ring) v.ring->close();
    return true;
  });
}

void Mixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (Voice& v : voices_) {
    if (v.ring) {
      v.playing = v.ring->addTo(out, kScale);
      continue;
    }
    const std::vector<std::int16_t>& src = *v.pcm;
    // A loop's next pass continues in this same buffer: it has no seam.
    for (size_t done = 0; done < out.size() && !v.at.done();) {
      size_t from = 0;
      const size_t n = v.at.take(out.size() - done, from);
      const std::int16_t* s = src.data() + from;
      float* d = out.data() + done;
      for (size_t i = 0; i < n; ++i) d[i] += static_cast<float>(s[i]) * kScale;
      done += n;
    }
    v.playing = !v.at.done();
  }
  std::erase_if(voices_, [](const Voice& v) {
    if (v.playing) return false;
    if (v.ring) v.ring->close();
    return true;
  });
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace platform
