#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Score.h"
#include "Tempo.h"
#include "runtime/WavData.h"

namespace synth {

// Plays the score through the instruments, effects and master chain and
// returns one pass of the loop as 16-bit stereo.
//
// The loop is played three times in a row and the middle pass kept: the
// echoes and reverb of the first pass ring on into the kept one exactly as
// the kept pass's own tails ring into its repeat, so the seam is the music
// running on. The start of the third pass is only there to measure that.
class SongRenderer {
 public:
  static constexpr double kSampleRate = 44100.0;
  static constexpr double kCeiling = 0.891;  // -1 dBFS
  // Background level: the game's sounds are set above this.
  static constexpr double kTargetRmsDb = -20.0;

  struct Report {
    double seconds = 0.0;
    // Largest difference between the start of the kept pass and the start of
    // the pass after it, relative to full scale: how far the wrap is from
    // seamless before quantisation.
    double seamError = 0.0;
    double limiterReductionDb = 0.0;
    double rmsDb = 0.0;  // the whole pass, after mastering
    std::vector<std::pair<std::string, double>> trackRmsDb;
  };
  struct Rendered {
    rt::WavData wav;
    Report report;
  };

  explicit SongRenderer(Score score);
  Rendered render() const;

 private:
  Score score_;
  Tempo tempo_;
};

}  // namespace synth
