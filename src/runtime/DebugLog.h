#pragma once

#include <string_view>

namespace rt {

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void write(std::string_view line) = 0;
};

}  // namespace rt
