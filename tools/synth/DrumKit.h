#pragma once

#include "Score.h"
#include "StereoBuffer.h"
#include "Voice.h"

namespace synth {

// Every drum is synthesised: a pitch-dropping sine kick, a band-passed
// noise clap in three quick bursts, noise hats and a metallic crash.
class DrumKit {
 public:
  explicit DrumKit(double sampleRate) : sampleRate_(sampleRate) {}
  void play(Drum drum, const Voice& voice, StereoBuffer& out) const;

 private:
  void kick(const Voice& voice, StereoBuffer& out) const;
  void clap(const Voice& voice, StereoBuffer& out) const;
  void hat(const Voice& voice, double decay, double length, StereoBuffer& out) const;
  void crash(const Voice& voice, StereoBuffer& out) const;

  double sampleRate_;
};

}  // namespace synth
