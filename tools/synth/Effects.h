#pragma once

#include <string>
#include <vector>

#include "SongRenderer.h"
#include "runtime/WavData.h"

namespace synth {

// The game's short sounds, one family with the music: every tone is a note
// of the loop's F major, the bells are the arpeggio's FM bell, and all of
// them sit in the same small room. Each is mastered to a level set against
// the music's, so the balance holds whatever the mixer does.
class Effects {
 public:
  static constexpr double kSampleRate = 44100.0;
  // The effects are set above the music's loudness by their own lift.
  static constexpr double kMusicRmsDb = SongRenderer::kTargetRmsDb;

  struct Spec {
    const char* name;     // library sound name and file stem
    double liftDb;        // short-term level above the music's RMS
    double maxSeconds;    // longest it may ring
  };
  static const std::vector<Spec>& specs();

  struct Rendered {
    std::string name;
    rt::WavData wav;
  };
  // Every effect, in the order of specs().
  static std::vector<Rendered> renderAll();
};

}  // namespace synth
