/*
 * Expands text patterns into lists of timed notes and drum hits for one pass of the loop. The
 * compose method works bar by bar and parses the chords first, because bass, pad, stabs and
 * arpeggio take their pitches from them; lead and drums have lines of their own. Steps become
 * absolute by adding 16 for each earlier bar. The first bad word ends the work with an error
 * naming the part and bar.
 */
#include "Score.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "Chord.h"
#include "PatternParser.h"

namespace synth {

namespace {

// F major, 16 bars: an 8-bar verse phrase that climbs by thirds, then an
// 8-bar lift that ends on the dominant so the loop falls back into bar 1.
// A bar with two chords splits them at the half bar.
constexpr std::array<std::string_view, Score::kBars> kChords = {
    "F", "Am", "Bb", "C", "F", "Am", "Gm", "C", "Bb", "C", "Am", "Dm", "Bb", "C", "Gm7", "Csus4 C",
};

// One entry per bar, each needing exactly sixteen words. A dropped dot is therefore reported as an
// error and does not shift the rest of the melody.
constexpr std::array<std::string_view, Score::kBars> kLead = {
    "C5 . A4 . C5 - . F5 - . E5 . F5 - . .",    "E5 . C5 . E5 - . A5 - . G5 . E5 - . .",
    "D5 . Bb4 . D5 - . F5 - . D5 . C5 - Bb4 .", "C5 - - . . . G4 . A4 . Bb4 . C5 - E5 .",
    "C5 . A4 . C5 - . F5 - . E5 . F5 - . .",    "E5 . C5 . E5 - . A5 - . G5 . E5 - . .",
    "D5 . Bb4 . D5 - . G5 - . F5 . D5 - C5 .",  "E5 - - . D5 . C5 - - . G4 . E5 - - .",
    "F5 - - . F5 . G5 . F5 - D5 . Bb4 - . .",   "E5 - - . E5 . F5 . E5 - C5 . G4 - . .",
    "A4 . C5 . E5 . A5 - - . G5 . E5 . C5 .",   "D5 - - . F5 - - . A5 - G5 . F5 - E5 .",
    "F5 - - . F5 . G5 . A5 - G5 . F5 - D5 .",   "E5 - - . G5 - - . E5 . C5 . E5 - G5 .",
    "Bb5 - - . A5 . G5 . F5 - - . G5 . A5 .",   "G5 - - - F5 - - . E5 . D5 . C5 . G4 .",
};

// R root, O octave above, 5 fifth above.
constexpr std::string_view kBassGroove = "R - . R . . O . R - . R O . 5 .";
// Takes the place of the usual groove in bars 8 and 16, the last of each half.
constexpr std::string_view kBassTurn = "R - . R . . O . R . O . 5 . O .";
// Off-beat chord plucks.
constexpr std::string_view kStabs = ". . x . . . x . . . x . . . x .";

// Broken chords for the lift: the numbers pick chord tones from the bottom,
// 4 being the lowest an octave up.
constexpr std::string_view kArp = "1 . 3 . 2 . 4 . 1 . 3 . 2 . 4 .";

// x full, o medium, g ghost.
struct DrumBar {
  // Each lane is a full bar of its own, so several drums can fall on the same step.
  std::string_view kick, clap, hat, open;
};
constexpr DrumBar kVerseDrums = {
    "x . . . x . . . x . . . x . . .",
    ". . . . x . . . . . . . x . . .",
    "g . x . g . x . g . x . g . x g",
    ". . . . . . . . . . . . . . . .",
};
// The closed hat stops after step 12, counting from 0, which leaves room for the open hat on step
// 14.
constexpr DrumBar kVerseTurn = {
    "x . . . x . . . x . . o x . . .",
    ". . . . x . . . . . . . x . . g",
    "g . x . g . x . g . x . g . . .",
    ". . . . . . . . . . . . . . x .",
};
// The closed hat now plays on all sixteen steps, with the strong hits still on the off-beats.
constexpr DrumBar kLiftDrums = {
    "x . . . x . . . x . . . x . . .",
    ". . . . x . . . . . . . x . . .",
    "g g x g g g x g g g x g g g x g",
    ". . . . . . . . . . . . . . . .",
};
// The closed hat rests for the whole last beat while the clap fills it and the open hat enters on
// step 14.
constexpr DrumBar kLiftTurn = {
    "x . . . x . . . x . . o x . o .",
    ". . . . x . . . . . . . x g o x",
    "g g x g g g x g g g x g . . . .",
    ". . . . . . . . . . . . . . x .",
};

// Real accents are positive, so a negative value can mark an unknown word for addHits to refuse.
double accent(std::string_view word) {
  if (word == "x") return 1.0;
  if (word == "o") return 0.7;
  if (word == "g") return 0.4;
  return -1.0;
}

std::string where(std::string_view part, int bar) { return std::string(part) + " bar " + std::to_string(bar + 1); }

// The chords of one bar with the step each starts on.
rt::Result<std::vector<std::pair<int, Chord>>> barChords(int bar) {
  std::vector<Chord> chords;
  std::string_view line = kChords[static_cast<std::size_t>(bar)];
  while (!line.empty()) {
    // Without a space find returns npos, so substr takes the rest of the line and the loop ends
    // after this chord.
    const std::size_t space = line.find(' ');
    auto chord = Chord::parse(line.substr(0, space));
    if (!chord) return rt::Error{where("chords", bar) + ": " + chord.error()};
    chords.push_back(*chord);
    line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  }
  std::vector<std::pair<int, Chord>> out;
  // "Csus4 C" gives starts 0 and 8, a single chord gives 0. The division relies on each bar naming
  // at least one chord.
  const int span = PatternParser::kStepsPerBar / static_cast<int>(chords.size());
  for (std::size_t i = 0; i < chords.size(); ++i) out.emplace_back(static_cast<int>(i) * span, chords[i]);
  return out;
}

// Starts are in rising order, so the last one at or before the step wins. The result refers into
// the vector passed in and is valid only as long as that vector.
const Chord& chordAt(const std::vector<std::pair<int, Chord>>& chords, int step) {
  const Chord* current = &chords.front().second;
  for (const auto& [start, chord] : chords)
    if (start <= step) current = &chord;
  return *current;
}

// Hits added before a bad accent stay in the score, which does no harm because compose then
// returns the error in place of the score.
rt::Result<void> addHits(Score& score, std::string_view line, Drum drum, int bar, std::string_view part) {
  auto cells = PatternParser::bar(line, where(part, bar));
  if (!cells) return rt::Error{cells.error()};
  for (const auto& cell : *cells) {
    const double v = accent(cell.word);
    if (v < 0.0) return rt::Error{where(part, bar) + ": unknown accent '" + cell.word + "'"};
    score.drums.push_back({bar * 16 + cell.step, drum, v});
  }
  return {};
}

}  // namespace

rt::Result<Score> Score::compose() {
  Score score;
  for (int bar = 0; bar < kBars; ++bar) {
    const int base = bar * 16;
    auto chords = barChords(bar);
    if (!chords) return rt::Error{chords.error()};

    auto lead = PatternParser::bar(kLead[static_cast<std::size_t>(bar)], where("lead", bar));
    if (!lead) return rt::Error{lead.error()};
    for (const auto& cell : *lead) {
      auto pitch = PatternParser::noteNumber(cell.word);
      if (!pitch) return rt::Error{where("lead", bar) + ": " + pitch.error()};
      // Downbeats a touch stronger than the notes between them.
      const double velocity = cell.step % 4 == 0 ? 1.0 : 0.85;
      score.lead.push_back({base + cell.step, cell.length, *pitch, velocity});
    }

    const bool turn = bar % 8 == 7;
    auto bass = PatternParser::bar(turn ? kBassTurn : kBassGroove, where("bass", bar));
    if (!bass) return rt::Error{bass.error()};
    for (const auto& cell : *bass) {
      // Looked up for each step, so the bass follows a chord change in the middle of a bar. Over F
      // the root is 41, the octave 53 and the fifth 48.
      const int root = chordAt(*chords, cell.step).rootIn(33);  // A1..G#2
      int pitch = root;
      if (cell.word == "O")
        pitch = root + 12;
      else if (cell.word == "5")
        pitch = root + 7;
      else if (cell.word != "R")
        return rt::Error{where("bass", bar) + ": unknown degree '" + cell.word + "'"};
      score.bass.push_back({base + cell.step, cell.length, pitch, cell.step % 8 == 0 ? 1.0 : 0.8});
    }

    for (std::size_t i = 0; i < chords->size(); ++i) {
      const int start = (*chords)[i].first;
      // A chord lasts until the next one starts, and the last until the bar ends: in bar 16 Csus4
      // fills steps 0 to 7 and C steps 8 to 15.
      const int end = i + 1 < chords->size() ? (*chords)[i + 1].first : 16;
      for (int pitch : (*chords)[i].second.voicing(57)) score.pad.push_back({base + start, end - start, pitch, 1.0});
    }

    auto stabs = PatternParser::bar(kStabs, where("stab", bar));
    if (!stabs) return rt::Error{stabs.error()};
    // Each stab becomes several notes, one for each chord tone, with the same start and length.
    for (const auto& cell : *stabs)
      for (int pitch : chordAt(*chords, cell.step).voicing(60))
        score.stab.push_back({base + cell.step, cell.length, pitch, 1.0});

    const bool lift = bar >= 8;
    if (lift) {
      auto arp = PatternParser::bar(kArp, where("arp", bar));
      if (!arp) return rt::Error{arp.error()};
      for (const auto& cell : *arp) {
        std::vector<int> tones = chordAt(*chords, cell.step).voicing(79);
        // Voicing keeps chord order, not pitch order, so sorting must come before the tones are
        // numbered from the bottom. F above 79 becomes 81, 84, 89, and the next line adds 93 as
        // tone 4.
        std::sort(tones.begin(), tones.end());
        // Gm7 already has four tones, so there the added octave is a fifth entry and the figure 4
        // picks the highest chord tone.
        tones.push_back(tones.front() + 12);
        // A word longer than one character maps to -1 and is refused with the other bad digits.
        const int index = cell.word.size() == 1 ? cell.word[0] - '1' : -1;
        if (index < 0 || index > 3) return rt::Error{where("arp", bar) + ": unknown chord tone '" + cell.word + "'"};
        score.arp.push_back(
            {base + cell.step, cell.length, tones[static_cast<std::size_t>(index)], cell.step % 4 == 0 ? 1.0 : 0.75});
      }
    }
    const DrumBar& d = lift ? (turn ? kLiftTurn : kLiftDrums) : (turn ? kVerseTurn : kVerseDrums);
    struct Lane {
      std::string_view line;
      Drum drum;
      std::string_view part;
    };
    for (const Lane& lane : {Lane{d.kick, Drum::Kick, "kick"}, Lane{d.clap, Drum::Clap, "clap"},
                             Lane{d.hat, Drum::ClosedHat, "hat"}, Lane{d.open, Drum::OpenHat, "open hat"}}) {
      auto added = addHits(score, lane.line, lane.drum, bar, lane.part);
      if (!added) return rt::Error{added.error()};
    }
    // The crash marks the start of each half, softer the second time, and comes from no pattern
    // line.
    if (bar == 0 || bar == 8) score.drums.push_back({base, Drum::Crash, bar == 0 ? 1.0 : 0.7});
  }
  return score;
}

}  // namespace synth
