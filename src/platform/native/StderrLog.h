#pragma once

#include "runtime/DebugLog.h"

namespace platform {

// The game's trace lines, for whoever started it from a terminal.
class StderrLog : public rt::DebugLog {
 public:
  void write(std::string_view line) override;
};

}  // namespace platform
