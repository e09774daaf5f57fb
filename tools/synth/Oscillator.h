/*
 * Produces one sample per call from a phase counted in cycles, and rounds off the jumps of saw and
 * square over one sample on either side. The output is taken from the current phase, which then
 * advances by frequency over sample rate, so the pitch can change on each call without a break in
 * the wave.
 */
#pragma once

#include <cmath>
#include <numbers>

namespace synth {

enum class Wave { Sine, Saw, Square, Triangle };

// Band-limited oscillator (polynomial steps at the discontinuities), so the
// bright lead and bass do not alias into whistles at 44.1 kHz.
class Oscillator {
 public:
  // Only the fraction of the phase is kept, so -0.25 starts at 0.75.
  Oscillator(Wave wave, double sampleRate, double phase = 0.0)
      : wave_(wave), sampleRate_(sampleRate), phase_(phase - std::floor(phase)) {}

  double next(double frequency) {
    const double dt = frequency / sampleRate_;
    const double p = phase_;
    double out = 0.0;
    switch (wave_) {
      case Wave::Sine:
        out = std::sin(2.0 * std::numbers::pi * p);
        break;
      case Wave::Saw:
        out = 2.0 * p - 1.0 - blep(p, dt);
        break;
      case Wave::Square:
        out = square(p, dt);
        break;
      // Half a cycle of the square adds 4 * 0.5 = 2, which carries the triangle from about -1 to 1
      // at any pitch.
      case Wave::Triangle:
        // Leaky integral of the band-limited square.
        triangle_ = 0.999 * triangle_ + 4.0 * dt * square(p, dt);
        out = triangle_;
        break;
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return out;
  }

 private:
  // Runs from 0 up to 1 just before the wrap and from -1 back to 0 after it. A saw at phase 0 thus
  // gives -1 + 1 = 0, the middle of its jump.
  static double blep(double t, double dt) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }
  // The falling edge sits at phase 0.5, so a copy shifted by half a cycle brings it to 0, where
  // blep expects an edge.
  static double square(double p, double dt) {
    double half = p + 0.5;
    half -= std::floor(half);
    return (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(half, dt);
  }

  Wave wave_;
  double sampleRate_;
  double phase_;
  double triangle_ = 0.0;
};

}  // namespace synth
