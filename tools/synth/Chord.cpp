/*
 * Turns a chord symbol into a root and intervals, then into notes. Parsing reads a letter, an
 * optional accidental and a quality; the voicing methods fold the tones into the octave above a
 * given low note.
 */
#include "Chord.h"

#include <array>
#include <string>
#include <utility>

namespace synth {

namespace {

// C++ keeps the sign in %, so 12 is added before the second modulo. For pitch class 0 and low 53,
// -5 becomes 7 and the note is 60.
int placeIn(int pitchClass, int low) {
  const int offset = ((pitchClass - low) % 12 + 12) % 12;
  return low + offset;
}

}  // namespace

rt::Result<Chord> Chord::parse(std::string_view symbol) {
  static constexpr std::array<int, 7> kLetters = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'G')
    return rt::Error{"chord '" + std::string(symbol) + "': must start with a note letter A-G"};
  int root = kLetters[static_cast<std::size_t>(symbol[0] - 'A')];
  std::string_view rest = symbol.substr(1);
  if (!rest.empty() && (rest[0] == 'b' || rest[0] == '#')) {
    // A flat adds 11 instead of taking 1 away, so Cb gives 11 and not -1.
    root = (root + (rest[0] == 'b' ? 11 : 1)) % 12;
    rest.remove_prefix(1);
  }
  static const std::array<std::pair<std::string_view, std::vector<int>>, 7> kQualities = {{
      {"", {0, 4, 7}},
      {"m", {0, 3, 7}},
      {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}},
      {"sus4", {0, 5, 7}},
      {"add9", {0, 4, 7, 2}},
  }};
  for (const auto& [name, intervals] : kQualities)
    if (rest == name) return Chord(root, intervals);
  return rt::Error{"chord '" + std::string(symbol) + "': unknown quality '" + std::string(rest) + "'"};
}

std::vector<int> Chord::pitchClasses() const {
  std::vector<int> out;
  for (int i : intervals_) out.push_back((root_ + i) % 12);
  return out;
}

std::vector<int> Chord::voicing(int low) const {
  std::vector<int> out;
  for (int pc : pitchClasses()) out.push_back(placeIn(pc, low));
  return out;
}

int Chord::rootIn(int low) const { return placeIn(root_, low); }

}  // namespace synth
