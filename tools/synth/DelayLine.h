#pragma once

#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

namespace synth {

// Circular delay with fractional reads, for echoes, reverb and chorus.
class DelayLine {
 public:
  explicit DelayLine(std::size_t capacity) : buffer_(capacity + 2, 0.0) {}

  void write(double value) {
    buffer_[head_] = value;
    head_ = (head_ + 1) % buffer_.size();
  }

  // The sample written `delay` writes ago (1 = the latest).
  double read(std::size_t delay) const {
    assert(delay >= 1 && delay < buffer_.size());
    return buffer_[(head_ + buffer_.size() - delay) % buffer_.size()];
  }

  double readFractional(double delay) const {
    const double whole = std::floor(delay);
    const double frac = delay - whole;
    const auto d = static_cast<std::size_t>(whole);
    return read(d) * (1.0 - frac) + read(d + 1) * frac;
  }

 private:
  std::vector<double> buffer_;
  std::size_t head_ = 0;
};

}  // namespace synth
