#include "Limiter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>
#include <vector>

namespace synth {

double Limiter::processLoop(StereoBuffer& loop) const {
  const std::size_t frames = loop.frames();
  assert(frames > 2 * lookahead_ + 1);
  const auto wrap = [frames](std::ptrdiff_t i) {
    const auto n = static_cast<std::ptrdiff_t>(frames);
    return static_cast<std::size_t>(((i % n) + n) % n);
  };

  // The gain each frame may have at most.
  std::vector<double> allowed(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    const double peak = std::max(std::fabs(loop.left(n)), std::fabs(loop.right(n)));
    allowed[n] = peak > ceiling_ ? ceiling_ / peak : 1.0;
  }

  // Minimum over +-lookahead (a sliding-window minimum), then a moving average
  // over +-lookahead/2: every frame averaged into frame n has n inside its own
  // minimum window, so the smoothed gain never exceeds what n allows.
  const auto w = static_cast<std::ptrdiff_t>(lookahead_);
  std::vector<double> floorGain(frames);
  std::deque<std::ptrdiff_t> window;
  for (std::ptrdiff_t i = -2 * w; i < static_cast<std::ptrdiff_t>(frames); ++i) {
    const std::ptrdiff_t incoming = i + w;
    while (!window.empty() && allowed[wrap(window.back())] >= allowed[wrap(incoming)]) window.pop_back();
    window.push_back(incoming);
    while (window.front() < i - w) window.pop_front();
    if (i >= 0) floorGain[static_cast<std::size_t>(i)] = allowed[wrap(window.front())];
  }
  const std::ptrdiff_t half = w / 2;
  std::vector<double> smooth(frames);
  double sum = 0.0;
  for (std::ptrdiff_t k = -half; k <= half; ++k) sum += floorGain[wrap(k)];
  const double count = static_cast<double>(2 * half + 1);
  for (std::size_t n = 0; n < frames; ++n) {
    smooth[n] = sum / count;
    const auto i = static_cast<std::ptrdiff_t>(n);
    sum += floorGain[wrap(i + half + 1)] - floorGain[wrap(i - half)];
  }

  // Slow recovery after a peak; two laps so the state at the wrap is settled.
  const double rise = 1.0 - std::exp(-1.0 / releaseFrames_);
  double gain = 1.0;
  double deepest = 1.0;
  for (int lap = 0; lap < 2; ++lap) {
    for (std::size_t n = 0; n < frames; ++n) {
      gain = smooth[n] < gain ? smooth[n] : gain + (smooth[n] - gain) * rise;
      if (lap == 1) {
        loop.left(n) = static_cast<float>(loop.left(n) * gain);
        loop.right(n) = static_cast<float>(loop.right(n) * gain);
        deepest = std::min(deepest, gain);
      }
    }
  }
  return deepest;
}

}  // namespace synth
