#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "runtime/WavData.h"

namespace synth {

// Measurements that tell what a sound is: where its energy lies in
// frequency, and how it rises and falls.
namespace measures {

// Magnitudes of a Hann-windowed stretch of the left and right channels
// summed, from frame `from`, `size` frames long (a power of two); bin k is
// k * rate / size Hz.
inline std::vector<double> magnitudes(const rt::WavData& w, std::size_t from, std::size_t size) {
  std::vector<std::complex<double>> x(size);
  for (std::size_t n = 0; n < size; ++n) {
    const std::size_t f = from + n;
    const double s = f < w.frames() ? (w.sample(f, 0) + w.sample(f, w.channels() - 1)) / 65536.0 : 0.0;
    x[n] = s * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(size)));
  }
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= size; len <<= 1) {
    const auto w0 = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < size; i += len) {
      std::complex<double> wk = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto a = x[i + k];
        const auto b = x[i + k + len / 2] * wk;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
        wk *= w0;
      }
    }
  }
  std::vector<double> mag(size / 2);
  for (std::size_t k = 0; k < size / 2; ++k) mag[k] = std::abs(x[k]);
  return mag;
}

// The strongest frequency in that stretch, refined between bins.
inline double dominantHz(const rt::WavData& w, std::size_t from, std::size_t size) {
  const auto mag = magnitudes(w, from, size);
  std::size_t best = 1;
  for (std::size_t k = 1; k + 1 < mag.size(); ++k)
    if (mag[k] > mag[best]) best = k;
  const double a = mag[best - 1], b = mag[best], c = mag[best + 1];
  const double shift = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
  return (static_cast<double>(best) + shift) * w.sampleRate() / static_cast<double>(size);
}

// The centre of mass of the power over frequency.
inline double centroidHz(const rt::WavData& w, std::size_t from, std::size_t size) {
  const auto mag = magnitudes(w, from, size);
  double sum = 0.0, weighted = 0.0;
  for (std::size_t k = 0; k < mag.size(); ++k) {
    sum += mag[k] * mag[k];
    weighted += mag[k] * mag[k] * static_cast<double>(k);
  }
  return sum > 0.0 ? weighted / sum * w.sampleRate() / static_cast<double>(size) : 0.0;
}

// Peak level per block of `blockSeconds`, in dB below the loudest block.
inline std::vector<double> envelopeDb(const rt::WavData& w, double blockSeconds) {
  const auto block = static_cast<std::size_t>(blockSeconds * w.sampleRate());
  std::vector<double> env;
  for (std::size_t f = 0; f + block <= w.frames(); f += block) {
    int top = 0;
    for (std::size_t n = f; n < f + block; ++n)
      for (int ch = 0; ch < w.channels(); ++ch) top = std::max(top, std::abs(static_cast<int>(w.sample(n, ch))));
    env.push_back(top);
  }
  double loudest = 0.0;
  for (double v : env) loudest = std::max(loudest, v);
  for (double& v : env) v = v > 0.0 && loudest > 0.0 ? 20.0 * std::log10(v / loudest) : -200.0;
  return env;
}

}  // namespace measures

}  // namespace synth
