/*
 * Adds a swept, delayed copy of each side to the buffer in place. The constructor fits the sweep
 * to the loop length, and process starts with fresh delay lines on each call.
 */
#include "Chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DelayLine.h"

namespace synth {

namespace {

constexpr double kBaseMs = 14.0;
constexpr double kDepthMs = 3.0;
constexpr double kWet = 0.55;

}  // namespace

Chorus::Chorus(double sampleRate, std::size_t loopFrames, double approxRateHz) : sampleRate_(sampleRate) {
  const double loopSeconds = static_cast<double>(loopFrames) / sampleRate;
  // At least one whole cycle: a 10 s loop at 0.33 Hz rounds 3.3 down to 3.
  const double cycles = std::max(1.0, std::round(approxRateHz * loopSeconds));
  cyclesPerFrame_ = cycles / static_cast<double>(loopFrames);
}

void Chorus::process(StereoBuffer& buffer) const {
  const double base = kBaseMs * sampleRate_ / 1000.0;
  const double depth = kDepthMs * sampleRate_ / 1000.0;
  // Room for the longest delay plus the extra sample a fractional read needs.
  const auto capacity = static_cast<std::size_t>(base + depth) + 4;
  DelayLine left(capacity);
  DelayLine right(capacity);
  for (std::size_t n = 0; n < buffer.frames(); ++n) {
    const double phase = 2.0 * std::numbers::pi * cyclesPerFrame_ * static_cast<double>(n);
    const double l = buffer.left(n);
    const double r = buffer.right(n);
    left.write(l);
    right.write(r);
    // Sine against cosine keeps the two sweeps a quarter cycle apart, which widens the sound.
    const double wl = left.readFractional(base + depth * std::sin(phase));
    const double wr = right.readFractional(base + depth * std::cos(phase));
    buffer.left(n) = static_cast<float>(l + kWet * wl);
    buffer.right(n) = static_cast<float>(r + kWet * wr);
  }
}

}  // namespace synth
