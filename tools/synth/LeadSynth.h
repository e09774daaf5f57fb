#pragma once

#include "StereoBuffer.h"
#include "Voice.h"

namespace synth {

// The plucked lead: two detuned saws spread left and right, a square an
// octave down for body and a short bell partial on top, through a low-pass
// whose cutoff snaps shut after the attack.
class LeadSynth {
 public:
  explicit LeadSynth(double sampleRate) : sampleRate_(sampleRate) {}
  void play(const Voice& voice, StereoBuffer& out) const;

 private:
  double sampleRate_;
};

}  // namespace synth
