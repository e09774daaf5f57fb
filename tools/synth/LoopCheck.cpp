/*
 * Judges a decoded WAV as a loop by its format, length, clipping, the step from its last frame to
 * its first, and the level at both ends. The run method sends each criterion through one lambda,
 * which stores a line and makes a failure stick, so later criteria are still measured after one
 * fails. The exception is a file too short for the windows around the wrap, which ends the run
 * early. Steps are compared as raw 16-bit differences, levels as RMS in dBFS.
 */
#include "LoopCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace synth {

namespace {

std::string format(const char* fmt, auto... args) {
  // Text beyond 255 characters is cut off, since snprintf stays within the buffer and still
  // terminates it.
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// Zero has no logarithm, so silence gets a finite floor that still compares and prints.
double toDb(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0; }

// Widened to int because two 16-bit samples can differ by up to 65535.
int jump(const rt::WavData& w, std::size_t a, std::size_t b, int ch) {
  return std::abs(static_cast<int>(w.sample(a, ch)) - static_cast<int>(w.sample(b, ch)));
}

// Covers frames from `from` up to but not including `to`; an empty range gives 0 instead of
// dividing by zero.
double rms(const rt::WavData& w, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t n = from; n < to; ++n)
    for (int ch = 0; ch < w.channels(); ++ch) sum += static_cast<double>(w.sample(n, ch)) * w.sample(n, ch);
  const double count = static_cast<double>((to - from) * static_cast<std::size_t>(w.channels()));
  return count > 0.0 ? std::sqrt(sum / count) / 32768.0 : 0.0;
}

}  // namespace

LoopCheck::Outcome LoopCheck::run(const rt::WavData& wav) {
  Outcome out;
  const auto report = [&out](bool ok, std::string line) {
    out.passed = out.passed && ok;
    out.lines.push_back((ok ? "ok    " : "FAIL  ") + std::move(line));
  };

  report(wav.channels() == kChannels && wav.sampleRate() == kSampleRate,
         format("format: %d channel(s), %d Hz (want %d, %d Hz)", wav.channels(), wav.sampleRate(), kChannels,
                kSampleRate));
  report(wav.seconds() >= kMinSeconds, format("length: %.2f s (want at least %.0f s)", wav.seconds(), kMinSeconds));

  const std::size_t frames = wav.frames();
  const auto nearFrames = static_cast<std::size_t>(kNearWrapSeconds * wav.sampleRate());
  const auto gapFrames = static_cast<std::size_t>(kGapWindowSeconds * wav.sampleRate());
  // At 44.1 kHz the windows are 882 and 2205 frames, so at least 4412 are needed. Past this point
  // frames - gapFrames and frames - 1 cannot wrap below zero.
  if (frames < 2 * std::max(nearFrames, gapFrames) + 2) {
    report(false, "too short to judge the wrap");
    return out;
  }

  int peak = 0;
  std::size_t clipped = 0;
  for (std::int16_t s : wav.samples()) {
    // The most negative sample, -32768, becomes 32768 here and so counts as full scale just like
    // 32767.
    const int a = std::abs(static_cast<int>(s));
    peak = std::max(peak, a);
    if (a >= 32767) ++clipped;
  }
  report(clipped == 0, format("peak %.2f dBFS, %zu sample(s) at full scale", toDb(peak / 32768.0), clipped));

  for (int ch = 0; ch < wav.channels(); ++ch) {
    int inside = 0;
    int near = 0;
    for (std::size_t n = 1; n < frames; ++n) {
      const int j = jump(wav, n, n - 1, ch);
      inside = std::max(inside, j);
      if (n <= nearFrames || n >= frames - nearFrames) near = std::max(near, j);
    }
    // With a largest nearby step of 100 the wrap may jump by 152, and with 0 by 2, provided the
    // channel has a step at least that large somewhere inside.
    const int wrap = jump(wav, 0, frames - 1, ch);
    // Against the whole piece, and against its surroundings: a click in a
    // quiet passage can be smaller than the loudest hi-hat and still be heard.
    const bool ok = wrap <= inside && wrap <= near * 3 / 2 + 2;
    report(ok, format("channel %d: jump at the wrap %d; largest inside %d, largest within %.0f ms of the wrap %d", ch,
                      wrap, inside, kNearWrapSeconds * 1000.0, near));
  }

  // A piece at -18 dBFS needs both ends above -48. Pure silence measures -200 everywhere and would
  // meet that relative test, so the absolute -90 limit is what rejects it.
  const double piece = toDb(rms(wav, 0, frames));
  const double head = toDb(rms(wav, 0, gapFrames));
  const double tail = toDb(rms(wav, frames - gapFrames, frames));
  report(piece > -90.0 && head > piece - kGapDb && tail > piece - kGapDb,
         format("level: piece %.1f dBFS, last %.0f ms %.1f dBFS, first %.0f ms %.1f dBFS (a gap is %.0f dB below the "
                "piece)",
                piece, kGapWindowSeconds * 1000.0, tail, kGapWindowSeconds * 1000.0, head, kGapDb));
  return out;
}

}  // namespace synth
