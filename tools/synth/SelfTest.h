#pragma once

namespace synth {

// The tool's own tests, run by `synth --self-test`: the file format, the
// loop checker against files with known faults, the score notation, the
// limiter and a full render. Returns the number of failed checks.
class SelfTest {
 public:
  static int run();
};

}  // namespace synth
