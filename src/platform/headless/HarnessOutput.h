#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

// Writes "TIME KIND REST" lines, each flushed at once so that a program
// driving the harness through a pipe sees every answer as it happens.
class HarnessOutput {
 public:
  HarnessOutput(std::ostream& out, std::function<double()> clock) : out_(out), clock_(std::move(clock)) {}

  void line(std::string_view kind, std::string_view rest);
  // The text as written on a line: control characters, line separators and
  // bytes that are not UTF-8 as \xHH, and a backslash doubled.
  static std::string escape(std::string_view text);
  // After the script has ended nothing more is reported: tearing the game
  // down (stopping its music, say) is not something the game did.
  void close() { closed_ = true; }

 private:
  std::ostream& out_;
  std::function<double()> clock_;
  bool closed_ = false;
};

}  // namespace platform
