/*
 * Filters one sample per call, deriving low, band and high outputs together from the input and two
 * state values kept between calls. Use one instance per signal, and call it once per sample:
 * low(), high() and band() each advance the state, so take process() when several outputs are
 * needed.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

// Trapezoidal state-variable filter: stays stable and sounds smooth while its
// cutoff sweeps every sample, which the plucked sounds rely on.
class SvFilter {
 public:
  struct Out {
    double low;
    double band;
    double high;
  };

  explicit SvFilter(double sampleRate) : sampleRate_(sampleRate) {}

  Out process(double in, double cutoff, double q) {
    // Keeps the tangent's argument at or below 0.45 pi, short of its pole at pi / 2; at 48000 Hz
    // the cutoff tops out at 21600 Hz.
    const double fc = std::clamp(cutoff, 10.0, 0.45 * sampleRate_);
    const double g = std::tan(std::numbers::pi * fc / sampleRate_);
    // Damping is the inverse of q, so q must not be zero.
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = in - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Both outputs above use the old state, so it is updated only after they are known.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, in - k * v1 - v2};
  }

  double low(double in, double cutoff, double q = std::numbers::sqrt2 / 2.0) { return process(in, cutoff, q).low; }
  double high(double in, double cutoff, double q = std::numbers::sqrt2 / 2.0) { return process(in, cutoff, q).high; }
  double band(double in, double cutoff, double q) { return process(in, cutoff, q).band; }

 private:
  double sampleRate_;
  double ic1_ = 0.0;
  double ic2_ = 0.0;
};

}  // namespace synth
