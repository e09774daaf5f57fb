#pragma once

#include "StereoBuffer.h"
#include "Voice.h"

namespace synth {

// Short off-beat chord plucks, a little left of centre, that make the groove
// bounce between the kicks.
class StabSynth {
 public:
  explicit StabSynth(double sampleRate) : sampleRate_(sampleRate) {}
  void play(const Voice& voice, StereoBuffer& out) const;

 private:
  double sampleRate_;
};

}  // namespace synth
