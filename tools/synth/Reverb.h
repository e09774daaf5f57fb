#pragma once

#include <array>
#include <vector>

#include "DelayLine.h"
#include "OnePole.h"
#include "StereoBuffer.h"

namespace synth {

// A small room: per side, parallel damped combs into series all-passes, with
// slightly different lengths left and right so the tail is wide. Returns the
// wet signal only.
class Reverb {
 public:
  Reverb(double sampleRate, double decaySeconds);
  StereoBuffer process(const StereoBuffer& in);

 private:
  struct Comb {
    DelayLine line;
    std::size_t length;
    double feedback;
    OnePole damping;
  };
  struct AllPass {
    DelayLine line;
    std::size_t length;
  };
  struct Side {
    std::vector<Comb> combs;
    std::vector<AllPass> allPasses;
    double run(double in);
  };

  double sampleRate_;
  Side left_;
  Side right_;
};

}  // namespace synth
