#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Result.h"

namespace synth {

struct Note {
  int step;    // sixteenths from the start of the loop
  int length;  // in sixteenths
  int pitch;   // MIDI note number
  double velocity;
};

enum class Drum { Kick, Clap, ClosedHat, OpenHat, Crash };

struct Hit {
  int step;
  Drum drum;
  double velocity;
};

// The piece: every note of one pass through the loop, part by part.
class Score {
 public:
  static constexpr int kBars = 16;
  static constexpr int kSteps = kBars * 16;
  static constexpr double kBpm = 118.0;
  static constexpr double kSwing = 0.12;  // of a sixteenth, on the off-beats

  static rt::Result<Score> compose();

  std::vector<Note> lead;
  std::vector<Note> bass;
  std::vector<Note> pad;
  std::vector<Note> stab;
  std::vector<Note> arp;
  std::vector<Hit> drums;
};

}  // namespace synth
