#pragma once

#include <cstddef>

#include "StereoBuffer.h"

namespace synth {

// Look-ahead peak limiter for a loop. The gain curve is worked out around
// the loop's wrap too, so the gain at the last frame flows into the gain at
// the first and the limiter itself can never click at the seam.
class Limiter {
 public:
  Limiter(double ceiling, std::size_t lookaheadFrames, double releaseFrames)
      : ceiling_(ceiling), lookahead_(lookaheadFrames), releaseFrames_(releaseFrames) {}

  // Returns the deepest gain reduction applied, as a factor (1 = none).
  double processLoop(StereoBuffer& loop) const;

 private:
  double ceiling_;
  std::size_t lookahead_;
  double releaseFrames_;
};

}  // namespace synth
