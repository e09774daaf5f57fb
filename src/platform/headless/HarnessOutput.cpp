#include "headless/HarnessOutput.h"

#include <cmath>
#include <cstdint>

namespace platform {

void HarnessOutput::line(std::string_view kind, std::string_view rest) {
  if (closed_) return;
  // Waits of fractional milliseconds add up with rounding error; a clock
  // meant to stand at 100 must not print 99.
  const double now = std::floor(clock_() + 1e-6);
  out_ << static_cast<std::int64_t>(now) << ' ' << kind << ' ' << rest << '\n' << std::flush;
}

}  // namespace platform
