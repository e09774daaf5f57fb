#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace synth {

// One note to sound: where it starts (in frames, with the sub-sample part
// kept so swing and tempo need not land on whole samples), how long the key
// is held, and a seed for anything random in it.
struct Voice {
  double onset;
  double gate;  // frames
  int pitch;
  double velocity;
  std::uint32_t seed;
};

inline double noteFrequency(int pitch) { return 440.0 * std::exp2((pitch - 69) / 12.0); }

inline double cents(double c) { return std::exp2(c / 1200.0); }

// Frames [first, end) that a voice lasting `seconds` past its onset touches
// in a buffer of `frames`.
struct VoiceFrames {
  std::size_t first;
  std::size_t end;

  VoiceFrames(double onset, double seconds, double sampleRate, std::size_t frames)
      : first(static_cast<std::size_t>(std::ceil(onset))),
        end(std::min(frames, static_cast<std::size_t>(std::ceil(onset + seconds * sampleRate)))) {}
};

// Constant-power pan, position in [0, 1] from left to right.
struct Pan {
  double left;
  double right;
  explicit Pan(double position)
      : left(std::cos(position * 1.5707963267948966)), right(std::sin(position * 1.5707963267948966)) {}
};

// A cosine fade over the last `taper` seconds of a sound `length` long, so a
// decaying drum can stop without a step.
inline double tailFade(double t, double length, double taper) {
  if (t >= length) return 0.0;
  if (t <= length - taper) return 1.0;
  return 0.5 + 0.5 * std::cos(3.141592653589793 * (t - (length - taper)) / taper);
}

}  // namespace synth
