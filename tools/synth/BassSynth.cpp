/*
 * Adds one bass voice equally to both channels: a steady sine under filtered saw and square waves,
 * with oscillators and filter local to the call, so voices share no state.
 */
#include "BassSynth.h"

#include "Adsr.h"
#include "Oscillator.h"
#include "SvFilter.h"

namespace synth {

void BassSynth::play(const Voice& voice, StereoBuffer& out) const {
  const Adsr env(0.003, 0.18, 0.65, 0.05);
  const double gateSec = voice.gate / sampleRate_;
  // The span includes the release, so the envelope has reached zero when the voice ends.
  const VoiceFrames span(voice.onset, gateSec + env.release(), sampleRate_, out.frames());
  const double f = noteFrequency(voice.pitch);
  Oscillator sine(Wave::Sine, sampleRate_);
  Oscillator saw(Wave::Saw, sampleRate_);
  Oscillator square(Wave::Square, sampleRate_, 0.25);
  SvFilter filter(sampleRate_);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    // At velocity 1 the cutoff starts at 1750 and falls towards 250, so the attack is brightest.
    const double cutoff = 250.0 + 1500.0 * voice.velocity * std::exp(-t / 0.07);
    const double edge = filter.low(0.5 * saw.next(f) + 0.3 * square.next(f), cutoff, 1.1);
    const double s = (0.75 * sine.next(f) + edge) * env.level(t, gateSec) * voice.velocity;
    out.add(n, s, s);
  }
}

}  // namespace synth
