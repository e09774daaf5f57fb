/*
 * Builds a wet stereo tail from two independent sides, each averaging parallel feedback combs and
 * passing the result through all-passes in series. The constructor fixes the lengths and feedback
 * from the sample rate and decay time; process then feeds each side a high-passed, pre-delayed
 * channel. The output is as long as the input, so callers need silence at the end to hear the tail
 * out.
 */
#include "Reverb.h"

#include <cmath>

namespace synth {

namespace {

constexpr std::array<double, 6> kCombMs = {31.1, 35.3, 39.7, 43.1, 46.9, 50.3};
constexpr std::array<double, 3> kAllPassMs = {5.1, 1.73, 0.61};
constexpr double kSpreadMs = 0.53;
constexpr double kAllPassGain = 0.6;
constexpr double kPreDelayMs = 18.0;

}  // namespace

Reverb::Reverb(double sampleRate, double decaySeconds) : sampleRate_(sampleRate) {
  const auto frames = [&](double ms) { return static_cast<std::size_t>(std::lround(ms * sampleRate / 1000.0)); };
  for (int side = 0; side < 2; ++side) {
    Side& s = side == 0 ? left_ : right_;
    const double spread = side * kSpreadMs;
    for (double ms : kCombMs) {
      // At 44.1 kHz the first comb is 1372 frames on the left and 1395 on the right. Longer combs
      // repeat less often and get less feedback, so they fade at the same rate; 31.1 ms with a 1 s
      // decay gives about 0.81.
      const std::size_t len = frames(ms + spread);
      // -60 dB after decaySeconds.
      const double feedback = std::pow(10.0, -3.0 * (static_cast<double>(len) / sampleRate) / decaySeconds);
      // The low-pass sits inside the loop, so high frequencies lose more on each round and die
      // sooner than the decay time.
      s.combs.push_back({DelayLine(len), len, feedback, OnePole(4500.0, sampleRate)});
    }
    for (double ms : kAllPassMs) {
      const std::size_t len = frames(ms + spread * 0.3);
      s.allPasses.push_back({DelayLine(len), len});
    }
  }
}

double Reverb::Side::run(double in) {
  double sum = 0.0;
  for (auto& c : combs) {
    const double y = c.line.read(c.length);
    c.line.write(in + c.feedback * c.damping.low(y));
    sum += y;
  }
  // Averaging keeps the level from growing with the number of combs.
  double x = sum / static_cast<double>(combs.size());
  // An all-pass smears echoes in time while leaving the strength of each frequency alone. A single
  // 1 comes out as -0.6 at once, then 1 - 0.36 = 0.64 after the delay.
  for (auto& a : allPasses) {
    const double delayed = a.line.read(a.length);
    const double v = x + kAllPassGain * delayed;
    a.line.write(v);
    x = delayed - kAllPassGain * v;
  }
  return x;
}

// Combs and all-passes keep their contents between calls, while the pre-delay and low cut start
// fresh. A second call on the same object therefore begins with the tail of the first.
StereoBuffer Reverb::process(const StereoBuffer& in) {
  const auto preDelay = static_cast<std::size_t>(std::lround(kPreDelayMs * sampleRate_ / 1000.0));
  DelayLine preL(preDelay);
  DelayLine preR(preDelay);
  // Keep the low end out of the tail: it only muddies the bass.
  OnePole lowCutL(250.0, sampleRate_);
  OnePole lowCutR(250.0, sampleRate_);
  StereoBuffer out(in.frames());
  for (std::size_t n = 0; n < in.frames(); ++n) {
    preL.write(lowCutL.high(in.left(n)));
    preR.write(lowCutR.high(in.right(n)));
    const double l = left_.run(preL.read(preDelay));
    const double r = right_.run(preR.read(preDelay));
    out.left(n) = static_cast<float>(l);
    out.right(n) = static_cast<float>(r);
  }
  return out;
}

}  // namespace synth
