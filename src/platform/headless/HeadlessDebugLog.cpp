#include "headless/HeadlessDebugLog.h"

namespace platform {

void HeadlessDebugLog::write(std::string_view line) {
  // A text with line breaks is several log lines; printing it as one would
  // break the one-line-per-event output.
  while (true) {
    const auto nl = line.find('\n');
    if (nl == std::string_view::npos) break;
    output_.line("trace", line.substr(0, nl));
    line.remove_prefix(nl + 1);
  }
  output_.line("trace", line);
}

void HeadlessDebugLog::fault(std::string_view message) { err_ << message << '\n' << std::flush; }

}  // namespace platform
