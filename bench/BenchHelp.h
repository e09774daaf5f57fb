#pragma once

#include <cstdio>
#include <string_view>

namespace bench {

// True, after printing `text`, when the command line asks for help: every
// benchmark says how to run it and what it measures before it measures.
inline bool answerHelp(int argc, char** argv, const char* text) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a(argv[i]);
    if (a == "--help" || a == "-h") {
      std::fputs(text, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace bench
