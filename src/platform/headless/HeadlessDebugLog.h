#pragma once

#include <ostream>

#include "headless/HarnessOutput.h"
#include "runtime/DebugLog.h"

namespace platform {

// Each debug-log line becomes a `trace` line; a fault goes to the error
// stream, beside the harness's own messages, and leaves the output alone.
class HeadlessDebugLog : public rt::DebugLog {
 public:
  HeadlessDebugLog(HarnessOutput& output, std::ostream& err) : output_(output), err_(err) {}
  void write(std::string_view line) override;
  void fault(std::string_view message) override;

 private:
  HarnessOutput& output_;
  std::ostream& err_;
};

}  // namespace platform
