#pragma once

#include <string>

#include "runtime/Result.h"
#include "runtime/WavData.h"

namespace synth {

// Puts a rendered file in place whole or not at all.
class WavWriter {
 public:
  static rt::Result<void> write(const rt::WavData& wav, const std::string& path);
};

}  // namespace synth
