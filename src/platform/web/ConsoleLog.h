#pragma once

#include <string>

#include "runtime/DebugLog.h"
#include "web/Js.h"

namespace web {

// The debug log goes to the browser's console.
class ConsoleLog : public rt::DebugLog {
 public:
  void write(std::string_view line) override { mo_log(std::string(line).c_str()); }
};

}  // namespace web
