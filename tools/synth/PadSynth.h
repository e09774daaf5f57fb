#pragma once

#include "StereoBuffer.h"
#include "Voice.h"

namespace synth {

// The soft chord bed: three detuned saws per note, free-running phases,
// darkened and swelling in slowly.
class PadSynth {
 public:
  explicit PadSynth(double sampleRate) : sampleRate_(sampleRate) {}
  void play(const Voice& voice, StereoBuffer& out) const;

 private:
  double sampleRate_;
};

}  // namespace synth
