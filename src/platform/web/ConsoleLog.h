#pragma once

#include <string>

#include "runtime/DebugLog.h"
#include "web/Js.h"

namespace web {

// The debug log goes to the browser's console when the page asks for it
// (?debug); a fault the game went on from always does.
class ConsoleLog : public rt::DebugLog {
 public:
  void write(std::string_view line) override { mo_log(std::string(line).c_str()); }
  void fault(std::string_view message) override { mo_warn(std::string(message).c_str()); }
};

}  // namespace web
