/*
 * Writes messages to standard error, ordinary lines only when lines_ is set.
 */
#include "native/StderrLog.h"

#include <iostream>

namespace platform {

void StderrLog::write(std::string_view line) {
  if (lines_) std::cerr << line << '\n';
}

void StderrLog::fault(std::string_view message) { std::cerr << message << '\n'; }

}  // namespace platform
