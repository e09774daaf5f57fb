// The harness's script reading: lines cut at the length limit, split into
// words, numbers read and printed back, and every line escaped for output.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "FuzzFolder.h"
#include "headless/HarnessNumber.h"
#include "headless/HarnessOutput.h"
#include "headless/HarnessScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::istringstream in{std::string(fuzz::text(data, size))};
  std::string line;
  while (true) {
    const auto read = platform::readScriptLine(in, line);
    if (read == platform::ScriptLine::End) break;
    if (line.size() > platform::kMaxScriptLine) std::abort();
    if (read == platform::ScriptLine::TooLong) continue;
    const auto script = platform::HarnessScript::parse(line);
    for (std::string_view word : script.words) {
      if (word.empty()) std::abort();
      if (const auto v = platform::parseNumber(word)) {
        const auto back = platform::parseNumber(platform::formatNumber(*v));
        if (!back) std::abort();
      }
      (void)platform::parseCount(word);
    }
    for (char c : platform::HarnessOutput::escape(line))
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
  return 0;
}
