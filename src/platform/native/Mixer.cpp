#include "native/Mixer.h"

#include <algorithm>
#include <cassert>

namespace platform {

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
    const std::vector<float>& src = *v.pcm;
    size_t done = 0;
    while (done < out.size() && v.passesLeft > 0) {
      const size_t n = std::min(out.size() - done, src.size() - v.pos);
      const float* s = src.data() + v.pos;
      float* d = out.data() + done;
      for (size_t i = 0; i < n; ++i) d[i] += s[i];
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
