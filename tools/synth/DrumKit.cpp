/*
 * Renders one drum hit into the mix, sample by sample, from oscillators, filtered noise and
 * decaying exponentials. A switch sends each drum to its method, and both hats share one with
 * different times. Noise and filters are built anew for each hit and nothing is kept between
 * calls, so a closed hat does not cut off an open one still ringing. The voice supplies onset,
 * seed and velocity; its gate and pitch are not read.
 */
#include "DrumKit.h"

#include <array>
#include <numbers>

#include "Noise.h"
#include "Oscillator.h"
#include "SvFilter.h"

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A ramp over the first `rise` seconds; even a noise burst starts from zero.
double onsetRamp(double t, double rise) { return t >= rise ? 1.0 : t / rise; }

}  // namespace

void DrumKit::play(Drum drum, const Voice& voice, StereoBuffer& out) const {
  switch (drum) {
    case Drum::Kick:
      kick(voice, out);
      break;
    case Drum::Clap:
      clap(voice, out);
      break;
    case Drum::ClosedHat:
      hat(voice, 0.022, 0.15, out);
      break;
    case Drum::OpenHat:
      hat(voice, 0.14, 0.5, out);
      break;
    case Drum::Crash:
      crash(voice, out);
      break;
  }
}

// At 0.45 s the body's decay still stands near a tenth of its start, so the tail fade is needed to
// end the hit without a step.
void DrumKit::kick(const Voice& voice, StereoBuffer& out) const {
  constexpr double kLength = 0.45;
  const VoiceFrames span(voice.onset, kLength, sampleRate_, out.frames());
  Noise noise(voice.seed);
  SvFilter clickFilter(sampleRate_);
  double phase = 0.0;
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    // The pitch falls from 166 Hz towards 46 Hz and passes about 90 Hz after 30 ms.
    const double f = 46.0 + 120.0 * std::exp(-t / 0.03);
    const double body = std::sin(phase) * std::exp(-t / 0.2);
    // Phase is summed step by step because the frequency moves; a sine of f times t would sound a
    // different pitch from f. Advancing after the sine lets the body start at zero.
    phase += kTwoPi * f / sampleRate_;
    const double click = 0.3 * clickFilter.low(noise.next(), 3000.0) * std::exp(-t / 0.004);
    const double s = (body + click) * onsetRamp(t, 0.0008) * tailFade(t, kLength, 0.05) * voice.velocity;
    out.add(n, s, s);
  }
}

void DrumKit::clap(const Voice& voice, StereoBuffer& out) const {
  constexpr double kLength = 0.5;
  constexpr double kBurstGap = 0.011;
  const VoiceFrames span(voice.onset, kLength, sampleRate_, out.frames());
  // Separate noise per side gives the clap its width.
  Noise noiseL(voice.seed);
  // XOR with a nonzero constant gives the right side a different seed whatever the voice's seed
  // is.
  Noise noiseR(voice.seed ^ 0x5bd1e995u);
  SvFilter bandL(sampleRate_);
  SvFilter bandR(sampleRate_);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    double env = 0.0;
    // Bursts start at 0, 11 and 22 ms. Each has dropped to about 0.11 of its level when the next
    // begins, so they are heard apart.
    for (int k = 0; k < 3; ++k) {
      const double tk = t - k * kBurstGap;
      if (tk >= 0.0) env += onsetRamp(tk, 0.0005) * std::exp(-tk / 0.005);
    }
    // The longer tail takes the place of a fourth burst, at 33 ms.
    const double tail = t - 3 * kBurstGap;
    if (tail >= 0.0) env += 0.9 * onsetRamp(tail, 0.001) * std::exp(-tail / 0.1);
    const double body = 0.35 * std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.04) * onsetRamp(t, 0.001);
    const double fade = tailFade(t, kLength, 0.06) * voice.velocity;
    // Only the noise differs between the sides; the 185 Hz body is shared and stays in the centre.
    const double l = 2.2 * bandL.band(noiseL.next(), 1400.0, 1.3) * env + body;
    const double r = 2.2 * bandR.band(noiseR.next(), 1500.0, 1.3) * env + body;
    out.add(n, l * fade, r * fade);
  }
}

// Decay is the time constant and length the point where the hit is cut. Keep length several times
// decay: the open hat, at 0.5 s against 0.14 s, is down to about 0.03 when it ends.
void DrumKit::hat(const Voice& voice, double decay, double length, StereoBuffer& out) const {
  const VoiceFrames span(voice.onset, length, sampleRate_, out.frames());
  Noise noise(voice.seed);
  SvFilter high(sampleRate_);
  SvFilter sheen(sampleRate_);
  const Pan pan(0.64);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    // One noise sample feeds both filters, so the sheen colours the same hiss instead of adding a
    // second one.
    const double x = noise.next();
    const double s = (high.high(x, 7500.0) + 0.5 * sheen.band(x, 11000.0, 2.0)) * std::exp(-t / decay) *
                     onsetRamp(t, 0.0004) * tailFade(t, length, 0.03) * voice.velocity;
    out.add(n, s * pan.left, s * pan.right);
  }
}

void DrumKit::crash(const Voice& voice, StereoBuffer& out) const {
  constexpr double kLength = 3.0;
  // Inharmonic square partials make the metal; noise makes the wash.
  static constexpr std::array<double, 6> kPartials = {633.0, 941.0, 1144.0, 1617.0, 1671.0, 2478.0};
  const VoiceFrames span(voice.onset, kLength, sampleRate_, out.frames());
  std::array<Oscillator, 6> metal = {
      Oscillator(Wave::Square, sampleRate_),      Oscillator(Wave::Square, sampleRate_, 0.3),
      Oscillator(Wave::Square, sampleRate_, 0.6), Oscillator(Wave::Square, sampleRate_, 0.1),
      Oscillator(Wave::Square, sampleRate_, 0.8), Oscillator(Wave::Square, sampleRate_, 0.45)};
  Noise noiseL(voice.seed);
  Noise noiseR(voice.seed ^ 0x27d4eb2fu);
  SvFilter highL(sampleRate_);
  SvFilter highR(sampleRate_);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    double m = 0.0;
    // Each oscillator keeps its own phase and must be advanced exactly once per frame to hold its
    // pitch.
    for (std::size_t i = 0; i < metal.size(); ++i) m += metal[i].next(kPartials[i]);
    // The average keeps the metal's level from growing with the number of partials.
    m /= static_cast<double>(metal.size());
    const double env = std::exp(-t / 0.75) * onsetRamp(t, 0.001) * tailFade(t, kLength, 0.4) * voice.velocity;
    // The metal is common to both sides, while separate noise spreads the wash.
    const double l = highL.high(0.5 * m + noiseL.next(), 5000.0) * env;
    const double r = highR.high(0.5 * m + noiseR.next(), 5200.0) * env;
    out.add(n, l, r);
  }
}

}  // namespace synth
