/*
 * Adds one struck FM note to the mix: a sine whose phase is pushed by a second sine at twice its
 * frequency, placed left or right by the voice's seed.
 */
#include "BellSynth.h"

#include <numbers>

#include "Adsr.h"

namespace synth {

void BellSynth::play(const Voice& voice, StereoBuffer& out) const {
  const Adsr env(0.002, 0.3, 0.0, 0.25);
  const double gateSec = voice.gate / sampleRate_;
  const VoiceFrames span(voice.onset, gateSec + env.release(), sampleRate_, out.frames());
  const double w = 2.0 * std::numbers::pi * noteFrequency(voice.pitch);
  // Alternate notes lean left and right.
  const Pan pan(voice.seed % 2 == 0 ? 0.3 : 0.7);
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = (static_cast<double>(n) - voice.onset) / sampleRate_;
    // The index falls from 1.8 to about 0.66 after 0.12 s.
    const double index = 1.8 * std::exp(-t / 0.12);
    const double s = std::sin(w * t + index * std::sin(2.0 * w * t)) * env.level(t, gateSec) * voice.velocity;
    out.add(n, s * pan.left, s * pan.right);
  }
}

}  // namespace synth
