/*
 * Adds one note to a shared stereo buffer: two oscillators go through a sweeping low-pass, an
 * envelope and a pan. The oscillators and filter are made anew for each call, so notes share
 * nothing but the buffer.
 */
#include "StabSynth.h"

#include "Adsr.h"
#include "Oscillator.h"
#include "SvFilter.h"

namespace synth {

void StabSynth::play(const Voice& voice, StereoBuffer& out) const {
  const Adsr env(0.002, 0.07, 0.0, 0.05);
  const double gateSec = voice.gate / sampleRate_;
  // The span outlasts the gate by the release so the tail can sound, but stops at the buffer's
  // end.
  const VoiceFrames span(voice.onset, gateSec + env.release(), sampleRate_, out.frames());
  const double f = noteFrequency(voice.pitch);
  Oscillator square(Wave::Square, sampleRate_);
  Oscillator triangle(Wave::Triangle, sampleRate_);
  SvFilter filter(sampleRate_);
  // Higher chord tones sit a little further out.
  const Pan pan(0.38 - 0.01 * (voice.pitch - 60));
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    // Falls from 4200 Hz at the onset to about 2304 Hz after 30 ms, then towards 1200 Hz.
    const double cutoff = 1200.0 + 3000.0 * std::exp(-t / 0.03);
    const double s =
        filter.low(0.4 * square.next(f) + 0.8 * triangle.next(f), cutoff, 0.8) * env.level(t, gateSec) * voice.velocity;
    out.add(n, s * pan.left, s * pan.right);
  }
}

}  // namespace synth
