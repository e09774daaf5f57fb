#pragma once

#include <cmath>
#include <cstddef>

namespace synth {

// Where each sixteenth-note step falls, in frames from the start of the loop.
// Off-beat sixteenths come a little late (swing), which gives the bounce.
class Tempo {
 public:
  Tempo(double sampleRate, double bpm, double swing, int steps)
      : sampleRate_(sampleRate), stepFrames_(sampleRate * 60.0 / bpm / 4.0), swing_(swing), steps_(steps) {}

  double sampleRate() const { return sampleRate_; }
  double stepFrames() const { return stepFrames_; }
  int steps() const { return steps_; }

  // A whole number of frames, so every pass of the loop puts its notes on the
  // very same sub-sample positions.
  std::size_t loopFrames() const { return static_cast<std::size_t>(std::llround(steps_ * stepFrames_)); }

  double stepOffset(int step) const {
    const double base = step * stepFrames_;
    return (step % 2 != 0) ? base + swing_ * stepFrames_ : base;
  }
  double seconds(double frames) const { return frames / sampleRate_; }

 private:
  double sampleRate_;
  double stepFrames_;
  double swing_;
  int steps_;
};

}  // namespace synth
