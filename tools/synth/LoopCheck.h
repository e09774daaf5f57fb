#pragma once

#include <string>
#include <vector>

#include "runtime/WavData.h"

namespace synth {

// Verdict on a file meant to loop forever as background music: long enough,
// never clipped, and no click or gap where its end runs into its start.
class LoopCheck {
 public:
  static constexpr double kMinSeconds = 20.0;
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr double kNearWrapSeconds = 0.02;
  static constexpr double kGapWindowSeconds = 0.05;
  static constexpr double kGapDb = 30.0;  // quieter than the piece by this much = a gap

  struct Outcome {
    bool passed = true;
    std::vector<std::string> lines;  // one per criterion, "ok" or "FAIL" first
  };

  static Outcome run(const rt::WavData& wav);
};

}  // namespace synth
