#pragma once

#include "runtime/DebugLog.h"

namespace platform {

// The game's diagnostic lines go to the terminal only when the player asked
// for them (--debug-log): hundreds a makeover are noise to anyone else. A
// fault the game went on from is always said.
class StderrLog : public rt::DebugLog {
 public:
  explicit StderrLog(bool lines) : lines_(lines) {}
  void write(std::string_view line) override;
  void fault(std::string_view message) override;

 private:
  bool lines_;
};

}  // namespace platform
