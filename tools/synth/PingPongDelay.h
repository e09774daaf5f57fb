#pragma once

#include <cstddef>

#include "StereoBuffer.h"

namespace synth {

// Echoes that bounce left, right, left..., each darker and thinner than the
// one before. Returns the wet signal only.
class PingPongDelay {
 public:
  PingPongDelay(double sampleRate, double delayFrames, double feedback)
      : sampleRate_(sampleRate), delayFrames_(delayFrames), feedback_(feedback) {}
  StereoBuffer process(const StereoBuffer& in) const;

 private:
  double sampleRate_;
  double delayFrames_;
  double feedback_;
};

}  // namespace synth
