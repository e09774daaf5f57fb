/*
 * Renders one note into a stereo buffer: three detuned saws pass through a low-pass and then a
 * high-pass on each side, and an envelope times the velocity sets the level. Oscillators and
 * filters live for one call, so notes share no state.
 */
#include "PadSynth.h"

#include "Adsr.h"
#include "Noise.h"
#include "Oscillator.h"
#include "SvFilter.h"

namespace synth {

void PadSynth::play(const Voice& voice, StereoBuffer& out) const {
  const Adsr env(0.35, 1.2, 0.75, 0.7);
  const double gateSec = voice.gate / sampleRate_;
  // The span includes the release after the gate, so the fade-out is rendered too.
  const VoiceFrames span(voice.onset, gateSec + env.release(), sampleRate_, out.frames());
  const double f = noteFrequency(voice.pitch);
  Noise phases(voice.seed);
  // Noise gives [-1, 1), mapped here to a phase in [0, 1). The same seed repeats the same three
  // phases.
  Oscillator low(Wave::Saw, sampleRate_, 0.5 + 0.5 * phases.next());
  Oscillator mid(Wave::Saw, sampleRate_, 0.5 + 0.5 * phases.next());
  Oscillator high(Wave::Saw, sampleRate_, 0.5 + 0.5 * phases.next());
  SvFilter filterL(sampleRate_);
  SvFilter filterR(sampleRate_);
  // The bass owns the bottom; the pad only warms the middle.
  SvFilter lowCutL(sampleRate_);
  SvFilter lowCutR(sampleRate_);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    const double a = low.next(f * cents(-12.0));
    const double b = mid.next(f * cents(3.0));
    const double c = high.next(f * cents(11.0));
    // Opens from 700 Hz to 1800 Hz over 0.8 s, passing 1250 Hz at 0.4 s.
    const double cutoff = 700.0 + 1100.0 * std::min(1.0, t / 0.8);
    // The lowest saw leans left, the highest right, and the middle one is equal on both sides.
    const double l = lowCutL.high(filterL.low(0.7 * a + 0.5 * b + 0.3 * c, cutoff, 0.7), 160.0);
    const double r = lowCutR.high(filterR.low(0.3 * a + 0.5 * b + 0.7 * c, cutoff, 0.7), 160.0);
    const double g = env.level(t, gateSec) * voice.velocity;
    out.add(n, l * g, r * g);
  }
}

}  // namespace synth
