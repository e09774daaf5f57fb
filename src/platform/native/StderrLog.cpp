/*
 * Writes each trace line to std::cerr, whose unit buffering flushes it at once.
 */
#include "native/StderrLog.h"

#include <iostream>

namespace platform {

void StderrLog::write(std::string_view line) { std::cerr << line << '\n'; }

}  // namespace platform
