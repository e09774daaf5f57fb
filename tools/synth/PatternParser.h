#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

namespace synth {

// One bar of a part written as sixteen space-separated steps: a word starts
// an event, "-" holds the event before it one more step, "." is a rest.
// The meaning of the words (a note name, a chord degree, an accent) is up to
// the part that reads them.
class PatternParser {
 public:
  struct Cell {
    int step;    // 0..15 inside the bar
    int length;  // in steps
    std::string word;
  };

  static constexpr int kStepsPerBar = 16;

  // `where` names the bar in messages, e.g. "lead bar 3".
  static rt::Result<std::vector<Cell>> bar(std::string_view line, std::string_view where);
  // "C5", "Bb4", "F#3" as a MIDI note number (C4 = 60).
  static rt::Result<int> noteNumber(std::string_view name);
};

}  // namespace synth
