#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "StereoBuffer.h"
#include "runtime/WavData.h"

namespace synth {

// Levels as a listener compares them. A short sound is heard by its loudest
// moment, so an effect is measured by its loudest window rather than by an
// average that its silent tail would drag down.
namespace loudness {

constexpr double kWindowSeconds = 0.05;

inline double toDb(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0; }

// Mean square per frame, both channels averaged, in full-scale units.
inline std::vector<double> power(const StereoBuffer& b) {
  std::vector<double> p(b.frames());
  for (std::size_t n = 0; n < b.frames(); ++n)
    p[n] = 0.5 * (static_cast<double>(b.left(n)) * b.left(n) + static_cast<double>(b.right(n)) * b.right(n));
  return p;
}
inline std::vector<double> power(const rt::WavData& w) {
  std::vector<double> p(w.frames());
  for (std::size_t n = 0; n < w.frames(); ++n) {
    double sum = 0.0;
    for (int ch = 0; ch < w.channels(); ++ch) {
      const double s = w.sample(n, ch) / 32768.0;
      sum += s * s;
    }
    p[n] = sum / w.channels();
  }
  return p;
}

inline double rmsDb(const std::vector<double>& p) {
  if (p.empty()) return -200.0;
  double sum = 0.0;
  for (double v : p) sum += v;
  return toDb(std::sqrt(sum / static_cast<double>(p.size())));
}

// The loudest window's RMS; a sound shorter than the window is measured
// over its whole length.
inline double shortTermDb(const std::vector<double>& p, double sampleRate) {
  const auto window = std::min(p.size(), static_cast<std::size_t>(kWindowSeconds * sampleRate));
  if (window == 0) return -200.0;
  double sum = 0.0;
  for (std::size_t n = 0; n < window; ++n) sum += p[n];
  double best = sum;
  for (std::size_t n = window; n < p.size(); ++n) {
    sum += p[n] - p[n - window];
    best = std::max(best, sum);
  }
  return toDb(std::sqrt(std::max(0.0, best) / static_cast<double>(window)));
}

inline double peak(const rt::WavData& w) {
  int top = 0;
  for (std::int16_t s : w.samples()) top = std::max(top, std::abs(static_cast<int>(s)));
  return top / 32768.0;
}

}  // namespace loudness

}  // namespace synth
