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
  const size_t start = startFrame * ch;
  if (start >= pcm->size()) return;  // starting past the end plays nothing
  const size_t pass = pcm->size() - start;
  const size_t late = lateFrames * ch;
  const size_t over = late / pass;  // whole passes that would be over by now
  const auto left = static_cast<size_t>(std::max(passes, 1));
  if (over >= left) return;
  voices_.push_back(Voice{id, std::move(pcm), start, start + late % pass, static_cast<int>(left - over)});
}

void Mixer::stop(std::uint64_t id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (Voice& v : voices_) {
    const std::vector<std::int16_t>& src = *v.pcm;
    size_t done = 0;
    while (done < out.size() && v.passesLeft > 0) {
      const size_t n = std::min(out.size() - done, src.size() - v.pos);
      const std::int16_t* s = src.data() + v.pos;
      float* d = out.data() + done;
      for (size_t i = 0; i < n; ++i) d[i] += static_cast<float>(s[i]) * kScale;
      done += n;
      v.pos += n;
      if (v.pos == src.size()) {
        // The next pass continues in this same buffer: a loop has no seam.
        --v.passesLeft;
        v.pos = v.loopStart;
      }
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.passesLeft <= 0; });
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace platform
