#pragma once

#include "StereoBuffer.h"
#include "Voice.h"

namespace synth {

// A small two-operator FM mallet for the sparkling arpeggio: the modulation
// fades faster than the tone, so each note starts bright and rings pure.
class BellSynth {
 public:
  explicit BellSynth(double sampleRate) : sampleRate_(sampleRate) {}
  void play(const Voice& voice, StereoBuffer& out) const;

 private:
  double sampleRate_;
};

}  // namespace synth
