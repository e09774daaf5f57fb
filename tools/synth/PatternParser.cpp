/*
 * Turns a written bar into timed cells and a note name into a MIDI number. The bar method counts
 * one step for each word, hold or rest and leaves words uninterpreted, so callers pass them to
 * noteNumber only where they are notes. Bad text comes back as an error value.
 */
#include "PatternParser.h"

#include <array>

namespace synth {

rt::Result<std::vector<PatternParser::Cell>> PatternParser::bar(std::string_view line, std::string_view where) {
  std::vector<Cell> cells;
  int step = 0;
  // True only while an event is sounding, which also guarantees that cells.back() exists when a
  // '-' is met.
  bool holding = false;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == ' ') {
      ++pos;
      continue;
    }
    const std::size_t end = line.find(' ', pos);
    const std::string_view word = line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? line.size() : end;
    // Tested before the word is used, so no cell can start at step 16 or later.
    if (step >= kStepsPerBar)
      return rt::Error{std::string(where) + ": more than " + std::to_string(kStepsPerBar) + " steps"};
    if (word == "-") {
      if (!holding) return rt::Error{std::string(where) + " step " + std::to_string(step + 1) + ": '-' holds nothing"};
      ++cells.back().length;
    } else if (word == ".") {
      holding = false;
    } else {
      cells.push_back({step, 1, std::string(word)});
      holding = true;
    }
    ++step;
  }
  if (step != kStepsPerBar)
    return rt::Error{std::string(where) + ": " + std::to_string(step) + " steps, expected " +
                     std::to_string(kStepsPerBar)};
  return cells;
}

rt::Result<int> PatternParser::noteNumber(std::string_view name) {
  static constexpr std::array<int, 7> kLetters = {9, 11, 0, 2, 4, 5, 7};  // A..G
  const auto bad = [&] {
    return rt::Error{"note '" + std::string(name) + "': expected a letter A-G, b or #, octave 0-9"};
  };
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return bad();
  int pc = kLetters[static_cast<std::size_t>(name[0] - 'A')];
  std::size_t i = 1;
  if (name[i] == 'b' || name[i] == '#') {
    // The result may leave 0..11 and carry into the next octave: Cb4 gives 60 - 1 = 59, the same
    // as B3.
    pc += name[i] == 'b' ? -1 : 1;
    ++i;
  }
  // Exactly one character must remain. For "Cb" the length test fails first, so name[i] is not
  // read past the end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return bad();
  return 12 * (name[i] - '0' + 1) + pc;
}

}  // namespace synth
