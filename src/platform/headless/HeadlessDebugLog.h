#pragma once

#include "headless/HarnessOutput.h"
#include "runtime/DebugLog.h"

namespace platform {

// Each debug-log line becomes a `trace` line.
class HeadlessDebugLog : public rt::DebugLog {
 public:
  explicit HeadlessDebugLog(HarnessOutput& output) : output_(output) {}
  void write(std::string_view line) override;

 private:
  HarnessOutput& output_;
};

}  // namespace platform
