#pragma once

#include <string_view>

namespace rt {

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void write(std::string_view line) = 0;
  // A fault the game met and went on from (a picture that could not be
  // encoded). It is no diagnostic line, so a front end may keep it apart
  // from them; by default it is written like one.
  virtual void fault(std::string_view message) { write(message); }
};

}  // namespace rt
