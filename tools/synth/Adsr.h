#pragma once

#include <algorithm>
#include <cmath>

namespace synth {

// Envelope evaluated from the time since note-on, so a voice needs no state
// for it and the level at any instant is known in advance (the release starts
// from wherever the gate closed, even mid-attack). The release reaches exactly
// zero, so a voice can end there without a click.
class Adsr {
 public:
  Adsr(double attack, double decay, double sustain, double release)
      : attack_(attack), decay_(decay), sustain_(sustain), release_(release) {}

  double release() const { return release_; }

  double level(double t, double gate) const {
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    const double r = (t - gate) / release_;
    if (r >= 1.0) return 0.0;
    const double fall = 1.0 - r;
    return held(gate) * fall * fall * fall;
  }

 private:
  double held(double t) const {
    if (t < attack_) {
      // An eased attack: no corner at note-on.
      const double a = t / attack_;
      return a * a * (3.0 - 2.0 * a);
    }
    return sustain_ + (1.0 - sustain_) * std::exp(-(t - attack_) / decay_);
  }

  double attack_;
  double decay_;
  double sustain_;
  double release_;
};

}  // namespace synth
