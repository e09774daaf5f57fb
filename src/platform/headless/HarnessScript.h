#pragma once

#include <string_view>
#include <vector>

namespace platform {

// One script line, split into blank-separated words once the comment (from
// `#` on) is cut off. `rest` is the text after the first word, trimmed, for
// commands that take free text.
struct HarnessScript {
  std::vector<std::string_view> words;
  std::string_view rest;

  static HarnessScript parse(std::string_view line);
};

}  // namespace platform
