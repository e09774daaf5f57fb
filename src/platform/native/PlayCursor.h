#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

namespace platform {

// Where a playback is in a sound of `end` units (samples or frames): it
// plays from its start to the end `passes` times (at least once), every
// pass after the first starting again at the start position. A held sound
// and a streamed one walk their samples by the same steps.
struct PlayCursor {
  std::size_t loopStart = 0, pos = 0, end = 0;
  int passesLeft = 0;  // the current one included

  // A playback asked for `late` units ago comes in where it would be by now;
  // none when it would be over already, or starts at or past the end.
  static std::optional<PlayCursor> start(std::size_t end, std::size_t start, int passes, std::size_t late) {
    if (start >= end) return std::nullopt;
    const std::size_t pass = end - start;
    const std::size_t over = late / pass;  // whole passes that would be over by now
    const auto left = static_cast<std::size_t>(std::max(passes, 1));
    if (over >= left) return std::nullopt;
    return PlayCursor{start, start + late % pass, end, static_cast<int>(left - over)};
  }

  bool done() const { return passesLeft <= 0; }
  // The next at most n units run from pos (the returned first) and are
  // taken; at the end of a pass the next starts, with no gap.
  std::size_t take(std::size_t n, std::size_t& first) {
    first = pos;
    const std::size_t k = std::min(n, end - pos);
    pos += k;
    if (pos == end) {
      --passesLeft;
      pos = loopStart;
    }
    return k;
  }
};

}  // namespace platform
