#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {

// What art hands a painter may hold anything a library file could spell;
// painters check it the same way before it reaches their backend.
inline bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
         std::isfinite(m.ty);
}
inline bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// An opacity or colour channel in 0..1; what is not a number counts as 0.
inline double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// The state every painter keeps from save() to restore(), so the backends
// agree on what a degenerate transform, an opacity and a clip mean and only
// turn outlines into pixels.
class PainterState {
 public:
  struct State {
    double alpha = 1;
    // Set under a transform that collapses everything to nothing (a zero
    // scale): nothing is drawn, and no backend is handed such a transform.
    bool hidden = false;
    // Clips asked for: what they cut is tied to where the art is.
    int clips = 0;
    // The transform so far, device pixels from user space.
    Matrix m;
  };

  ~PainterState() { assert(stack_.empty() && "save without restore"); }

  const State& state() const { return state_; }
  bool drawing() const { return !state_.hidden && state_.alpha > 0; }

  void save() { stack_.push_back(state_); }
  // False when no save is left to undo; the backend then restores nothing.
  bool restore() {
    assert(!stack_.empty() && "restore without save");
    if (stack_.empty()) return false;
    state_ = stack_.back();
    stack_.pop_back();
    return true;
  }
  // Concatenates m (m applies first); false when the backend must not see
  // it, because everything is hidden already or m hides it.
  bool transform(const Matrix& m) {
    if (state_.hidden) return false;
    if (!finite(m) || !m.invertible()) {
      state_.hidden = true;
      return false;
    }
    state_.m = state_.m * m;
    return true;
  }
  // Multiplies in an opacity; returns the factor as clamped.
  double multiplyAlpha(double alpha) {
    const double a = clamp01(alpha);
    state_.alpha *= a;
    return a;
  }
  // Counts a clip; false when everything is hidden and the backend must not
  // clip at all.
  bool clip() {
    if (state_.hidden) return false;
    ++state_.clips;
    return true;
  }

 private:
  State state_;
  std::vector<State> stack_;
};

}  // namespace rt
