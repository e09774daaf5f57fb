/*
 * Renders one plucked lead note into the mix: two detuned saws and a square an octave below pass
 * through a closing low-pass filter on each side, with a short sine ping on top.
 */
#include "LeadSynth.h"

#include <numbers>

#include "Adsr.h"
#include "Oscillator.h"
#include "SvFilter.h"

namespace synth {

void LeadSynth::play(const Voice& voice, StereoBuffer& out) const {
  const Adsr env(0.004, 0.22, 0.32, 0.16);
  const double gateSec = voice.gate / sampleRate_;
  const VoiceFrames span(voice.onset, gateSec + env.release(), sampleRate_, out.frames());
  const double f = noteFrequency(voice.pitch);
  Oscillator sawA(Wave::Saw, sampleRate_);
  Oscillator sawB(Wave::Saw, sampleRate_, 0.37);
  Oscillator body(Wave::Square, sampleRate_);
  SvFilter filterL(sampleRate_);
  SvFilter filterR(sampleRate_);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    // Vibrato only on held notes, easing in after the pluck.
    const double vibDepth = t < 0.2 ? 0.0 : 9.0 * std::min(1.0, (t - 0.2) / 0.3);
    // Depth reaches 4.5 cents at 0.35 s and the full 9 at 0.5 s.
    const double vib = cents(vibDepth * std::sin(2.0 * std::numbers::pi * 5.3 * t));
    const double fv = f * vib;
    const double a = sawA.next(fv * cents(-7.0));
    const double b = sawB.next(fv * cents(7.0));
    const double c = body.next(fv * 0.5);
    // For a 440 Hz note at velocity 1 the cutoff falls from 6220 Hz towards 2020 Hz; softer notes
    // open less.
    const double cutoff = 3.0 * f + 700.0 + 4200.0 * voice.velocity * std::exp(-t / 0.085);
    // The saws are mixed in mirrored shares for width.
    const double l = filterL.low(0.62 * a + 0.38 * b + 0.25 * c, cutoff, 0.9);
    const double r = filterR.low(0.38 * a + 0.62 * b + 0.25 * c, cutoff, 0.9);
    // The ping keeps the steady pitch, as its phase comes straight from t; it has nearly gone when
    // vibrato starts.
    const double bell = 0.22 * std::sin(2.0 * std::numbers::pi * 2.0 * f * t) * std::exp(-t / 0.06);
    const double g = env.level(t, gateSec) * voice.velocity;
    out.add(n, (l + bell) * g, (r + bell) * g);
  }
}

}  // namespace synth
