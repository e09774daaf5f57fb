#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Result.h"

namespace synth {

// A chord symbol such as "F", "Am", "Gm7" or "Csus4", as pitch classes.
class Chord {
 public:
  static rt::Result<Chord> parse(std::string_view symbol);

  int root() const { return root_; }
  // Pitch classes (0 = C), root first.
  std::vector<int> pitchClasses() const;
  // Every chord tone once, each placed in [low, low + 12): a close voicing
  // that moves by small steps from chord to chord.
  std::vector<int> voicing(int low) const;
  // The root as a MIDI note in [low, low + 12).
  int rootIn(int low) const;

 private:
  Chord(int root, std::vector<int> intervals) : root_(root), intervals_(std::move(intervals)) {}

  int root_;
  std::vector<int> intervals_;
};

}  // namespace synth
