/*
 * Measures a finished effect against its spec and the music, and collects one line per criterion.
 * Format and length come first, because the later measurements need two channels and enough frames
 * to cut an edge from. After those, a failed check does not stop the rest, so one run shows every
 * remaining problem.
 */
#include "EffectCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Loudness.h"

namespace synth {

namespace {

// Text beyond 255 characters is cut off by snprintf, not written past the buffer.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

double edgeDb(const std::vector<double>& p, std::size_t from, std::size_t to) {
  return loudness::rmsDb(std::vector<double>(p.begin() + static_cast<std::ptrdiff_t>(from),
                                             p.begin() + static_cast<std::ptrdiff_t>(to)));
}

}  // namespace

EffectCheck::Outcome EffectCheck::run(const Effects::Spec& spec, const rt::WavData& effect, const rt::WavData& music) {
  Outcome out;
  // Passed can only go from true to false, so a later success never hides an earlier failure.
  const auto report = [&out](bool ok, std::string line) {
    out.passed = out.passed && ok;
    out.lines.push_back((ok ? "ok    " : "FAIL  ") + std::move(line));
  };
  const auto rate = static_cast<int>(Effects::kSampleRate);
  report(effect.channels() == 2 && effect.sampleRate() == rate,
         format("format: %d channel(s), %d Hz (want 2, %d Hz)", effect.channels(), effect.sampleRate(), rate));
  const auto edge = static_cast<std::size_t>(kEdgeSeconds * effect.sampleRate());
  // The small allowance keeps rounding in the division from failing a sound of exactly the
  // permitted length.
  report(effect.frames() > 2 * edge && effect.seconds() <= spec.maxSeconds + 1e-9,
         format("length: %.3f s (want at most %.2f s)", effect.seconds(), spec.maxSeconds));
  // Without this return, the tail's start could wrap below zero and the second channel might not
  // exist. A wrong rate or too long a sound is reported but still measured.
  if (effect.frames() <= 2 * edge || effect.channels() != 2) return out;

  const auto p = loudness::power(effect);
  const double tail = edgeDb(p, p.size() - edge, p.size());
  const double first = std::max(std::abs(effect.sample(0, 0)), std::abs(effect.sample(0, 1))) / 32768.0;
  // A sound may start loud within its first milliseconds, but its first
  // sample must be near zero or the speaker jumps.
  report(first < 0.002 && tail < kEdgeDb,
         format("edges: first sample %.4f of full scale, last %.0f ms %.1f dBFS (want below %.0f)", first,
                kEdgeSeconds * 1000.0, tail, kEdgeDb));

  const double musicRms = loudness::rmsDb(loudness::power(music));
  const double level = loudness::shortTermDb(p, effect.sampleRate());
  const double lift = level - musicRms;
  // Too loud fails as well as too quiet: with music at -20 dBFS and a lift of 7, levels from -14
  // to -12 pass.
  report(std::fabs(lift - spec.liftDb) <= kLevelToleranceDb,
         format("level: loudest %.0f ms at %.1f dBFS, %.1f dB above the music's %.1f dBFS RMS (want %.1f +- %.1f)",
                loudness::kWindowSeconds * 1000.0, level, lift, musicRms, spec.liftDb, kLevelToleranceDb));

  const double peak = loudness::peak(effect);
  // Adding the two peaks assumes they meet at the same instant, the worst case for any moment of
  // playback.
  const double together = peak + loudness::peak(music);
  report(together < 1.0, format("headroom: peak %.1f dBFS; with the music's peak %.2f of full scale (want below 1)",
                                loudness::toDb(peak), together));
  return out;
}

}  // namespace synth
