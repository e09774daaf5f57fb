#pragma once

#include <cmath>
#include <numbers>

namespace synth {

// First-order low-pass with a fixed corner; used to darken feedback paths.
class OnePole {
 public:
  OnePole(double cutoff, double sampleRate) : coeff_(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate)) {}

  double low(double in) {
    state_ += coeff_ * (in - state_);
    return state_;
  }
  double high(double in) { return in - low(in); }

 private:
  double coeff_;
  double state_ = 0.0;
};

}  // namespace synth
