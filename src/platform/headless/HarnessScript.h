#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Far longer than any command; a script without line breaks (a device, a
// binary file) is stopped at this length instead of being read whole.
inline constexpr std::size_t kMaxScriptLine = 64 * 1024;

enum class ScriptLine { Line, TooLong, End };

// Reads the next line without its line break into `line`. TooLong leaves
// the first kMaxScriptLine characters in `line` and the rest unread.
ScriptLine readScriptLine(std::istream& in, std::string& line);

// One script line, split into blank-separated words once the comment (from
// `#` on) is cut off. `rest` is the text after the first word, trimmed, for
// commands that take free text.
struct HarnessScript {
  std::vector<std::string_view> words;
  std::string_view rest;

  static HarnessScript parse(std::string_view line);
};

}  // namespace platform
