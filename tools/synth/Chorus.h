#pragma once

#include <cstddef>

#include "StereoBuffer.h"

namespace synth {

// A gentle stereo chorus. Its sweep makes a whole number of cycles per loop,
// so the sound at the end of the loop runs straight on into its start.
class Chorus {
 public:
  Chorus(double sampleRate, std::size_t loopFrames, double approxRateHz);
  void process(StereoBuffer& buffer) const;

 private:
  double sampleRate_;
  double cyclesPerFrame_;
};

}  // namespace synth
