/*
 * Echoes a mono mix of the input between two delay lines that feed each other. Input enters only
 * the left line; each line's output is low-passed, high-passed and scaled by the feedback before
 * it enters the other.
 */
#include "PingPongDelay.h"

#include "DelayLine.h"
#include "OnePole.h"

namespace synth {

StereoBuffer PingPongDelay::process(const StereoBuffer& in) const {
  const auto capacity = static_cast<std::size_t>(delayFrames_) + 2;
  DelayLine left(capacity);
  DelayLine right(capacity);
  OnePole darkL(3800.0, sampleRate_);
  OnePole darkR(3800.0, sampleRate_);
  OnePole thinL(400.0, sampleRate_);
  OnePole thinR(400.0, sampleRate_);
  StereoBuffer out(in.frames());
  for (std::size_t n = 0; n < in.frames(); ++n) {
    // Both outputs are read before either line is written, so the two crossings use values from
    // the same frame.
    const double yl = left.readFractional(delayFrames_);
    const double yr = right.readFractional(delayFrames_);
    const double mono = 0.5 * (in.left(n) + in.right(n));
    left.write(mono + feedback_ * thinR.high(darkR.low(yr)));
    right.write(feedback_ * thinL.high(darkL.low(yl)));
    out.left(n) = static_cast<float>(yl);
    out.right(n) = static_cast<float>(yr);
  }
  return out;
}

}  // namespace synth
