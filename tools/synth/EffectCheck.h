#pragma once

#include <string>
#include <vector>

#include "Effects.h"
#include "runtime/WavData.h"

namespace synth {

// Verdict on one short sound of the game against the music it plays over:
// our format, no longer than it should ring, silent at both ends so it
// cannot click on or off, and above the music by its lift without the two
// together passing full scale.
class EffectCheck {
 public:
  static constexpr double kLevelToleranceDb = 1.0;
  static constexpr double kEdgeSeconds = 0.005;
  static constexpr double kEdgeDb = -50.0;  // the first and last 5 ms stay below this

  struct Outcome {
    bool passed = true;
    std::vector<std::string> lines;  // one per criterion, "ok" or "FAIL" first
  };

  static Outcome run(const Effects::Spec& spec, const rt::WavData& effect, const rt::WavData& music);
};

}  // namespace synth
