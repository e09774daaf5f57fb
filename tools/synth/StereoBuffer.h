/*
 * Holds stereo audio as two separate float arrays that callers add into, scale and mix; gains are
 * applied in double and each result is rounded to float.
 */
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace synth {

// Two float channels of equal length; the unit every instrument and effect
// reads and writes.
class StereoBuffer {
 public:
  explicit StereoBuffer(std::size_t frames = 0) : left_(frames, 0.0f), right_(frames, 0.0f) {}

  std::size_t frames() const { return left_.size(); }

  // Accumulates rather than overwrites, so voices can overlap. The caller keeps n below frames();
  // the assert checks this only in builds without NDEBUG.
  void add(std::size_t n, double l, double r) {
    assert(n < frames());
    left_[n] += static_cast<float>(l);
    right_[n] += static_cast<float>(r);
  }
  float left(std::size_t n) const { return left_[n]; }
  float right(std::size_t n) const { return right_[n]; }
  float& left(std::size_t n) { return left_[n]; }
  float& right(std::size_t n) { return right_[n]; }

  void scale(double gain) {
    for (auto& s : left_) s = static_cast<float>(s * gain);
    for (auto& s : right_) s = static_cast<float>(s * gain);
  }
  // this += other * gain
  void mix(const StereoBuffer& other, double gain) {
    // The loop indexes the other buffer by this one's length, so the two must match.
    assert(other.frames() == frames());
    for (std::size_t n = 0; n < frames(); ++n) {
      left_[n] += static_cast<float>(other.left_[n] * gain);
      right_[n] += static_cast<float>(other.right_[n] * gain);
    }
  }

 private:
  // Both arrays get their size in the constructor and no method resizes them, so left_.size()
  // speaks for both.
  std::vector<float> left_;
  std::vector<float> right_;
};

}  // namespace synth
