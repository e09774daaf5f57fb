#pragma once

#include "StereoBuffer.h"
#include "Voice.h"

namespace synth {

// A round, punchy bass: a sine for weight under a saw and square whose
// filter opens briefly on each note, so it also speaks on small speakers.
class BassSynth {
 public:
  explicit BassSynth(double sampleRate) : sampleRate_(sampleRate) {}
  void play(const Voice& voice, StereoBuffer& out) const;

 private:
  double sampleRate_;
};

}  // namespace synth
