#include "Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "Adsr.h"
#include "Limiter.h"
#include "Loudness.h"
#include "Noise.h"
#include "OnePole.h"
#include "Oscillator.h"
#include "Reverb.h"
#include "StereoBuffer.h"
#include "SvFilter.h"
#include "Voice.h"

namespace synth {

namespace {

constexpr double kRate = Effects::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kEndTaper = 0.03;  // every sound fades to silence over its last 30 ms
// -6 dBFS: with the music's peaks (-6.6 dBFS) the sum stays below full scale.
constexpr double kPeakCeiling = 0.5;

// An eased rise over `rise` seconds, so no sound starts on a step.
double ramp(double t, double rise) {
  if (t <= 0.0) return 0.0;
  if (t >= rise) return 1.0;
  const double a = t / rise;
  return a * a * (3.0 - 2.0 * a);
}

double seconds(std::size_t n) { return static_cast<double>(n) / kRate; }

// The arpeggio's bell from the music: a sine whose FM brightness dies away
// faster than its body.
struct Bell {
  double onset;
  int pitch;
  double level;
  double decay;
  double pan;
  double brightness = 1.6;
};
void addBell(const Bell& b, StereoBuffer& out) {
  const double w = kTwoPi * noteFrequency(b.pitch);
  const Pan pan(b.pan);
  const VoiceFrames span(b.onset * kRate, 8.0 * b.decay, kRate, out.frames());
  for (std::size_t n = span.first; n < span.end; ++n) {
    const double t = seconds(n) - b.onset;
    const double index = b.brightness * std::exp(-t / (0.35 * b.decay));
    const double s = std::sin(w * t + index * std::sin(2.0 * w * t)) * ramp(t, 0.002) * std::exp(-t / b.decay) * b.level;
    out.add(n, s * pan.left, s * pan.right);
  }
}

// A bubble letting go: a sine that leaps up in pitch and is gone, with a
// wet plip of noise on top.
void bubblePop(StereoBuffer& out) {
  Noise noise(0xB0B1u);
  SvFilter plip(kRate);
  double phase = 0.0;
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double f = 380.0 * std::exp2(1.6 * (1.0 - std::exp(-t / 0.025)));
    const double body = std::sin(phase + 0.4 * std::exp(-t / 0.02) * std::sin(2.0 * phase));
    phase += kTwoPi * f / kRate;
    const double env = ramp(t, 0.0015) * std::exp(-t / 0.045);
    const double drop = 0.25 * plip.band(noise.next(), 3200.0, 2.0) * ramp(t, 0.0003) * std::exp(-t / 0.004);
    const double s = body * env + drop;
    out.add(n, s, s);
  }
}

// A soft brush across the skin: band-passed noise whose colour rises and
// falls with the stroke, drifting from left to right as a hand would.
void brushSwish(StereoBuffer& out) {
  constexpr double kStroke = 0.42;
  Noise common(0x5A15u);
  Noise ownL(0x5A16u);
  Noise ownR(0x5A17u);
  SvFilter bandL(kRate), bandR(kRate), softL(kRate), softR(kRate);
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double c = common.next();
    const double l = 0.75 * c + 0.35 * ownL.next();
    const double r = 0.75 * c + 0.35 * ownR.next();
    const double u = std::min(1.0, t / kStroke);
    const double cutoff = 900.0 + 2600.0 * std::sin(std::numbers::pi * u);
    // A hump with a gentle start and a longer fall: the bristles touch,
    // sweep, lift.
    const double hump = t < kStroke ? std::pow(std::sin(std::numbers::pi * std::pow(u, 0.7)), 2.0) : 0.0;
    const Pan pan(0.35 + 0.3 * u);
    const double sl = softL.low(bandL.band(l, cutoff, 0.9), 6000.0) * hump;
    const double sr = softR.low(bandR.band(r, cutoff * 1.04, 0.9), 6000.0) * hump;
    out.add(n, sl * pan.left * 1.41, sr * pan.right * 1.41);
  }
}

// A quick climb up the F major chord in bells, with a high shimmer.
void stageSparkle(StereoBuffer& out) {
  constexpr std::array<int, 5> kClimb = {84, 89, 93, 96, 101};  // C6 F6 A6 C7 F7
  for (std::size_t i = 0; i < kClimb.size(); ++i)
    addBell({0.06 * static_cast<double>(i), kClimb[i], 0.7 + 0.075 * static_cast<double>(i), 0.22,
             i % 2 == 0 ? 0.32 : 0.68},
            out);
  Noise noiseL(0x59A1u), noiseR(0x59A2u);
  SvFilter airL(kRate), airR(kRate);
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double env = 0.05 * ramp(t, 0.02) * std::exp(-t / 0.3);
    out.add(n, airL.band(noiseL.next(), 8000.0, 3.0) * env, airR.band(noiseR.next(), 8400.0, 3.0) * env);
  }
}

// A rounded tick: two short tones an octave apart and a breath of noise.
// The tones ring long enough to be heard over the music as a note, not a
// snap, so the tick can stand as high as the other answers without spiking.
void buttonClick(StereoBuffer& out) {
  Noise noise(0xC11Cu);
  SvFilter air(kRate);
  const double high = kTwoPi * noteFrequency(89);  // F6
  const double low = kTwoPi * noteFrequency(77);   // F5
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double tone = std::sin(high * t) * std::exp(-t / 0.03) + 0.6 * std::sin(low * t) * std::exp(-t / 0.045);
    const double tick = 0.15 * air.high(noise.next(), 4000.0) * std::exp(-t / 0.0015);
    const double s = (tone + tick) * ramp(t, 0.0005);
    out.add(n, s, s);
  }
}

// The answer to a finger on a control: a soft wooden pluck on A5 that
// settles down onto F5, the loop's home note, with a touch of the bell.
void tap(StereoBuffer& out) {
  double phase = 0.0;
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double f = noteFrequency(77) * (1.0 + 0.26 * std::exp(-t / 0.012));
    const double body = std::sin(phase + 0.6 * std::exp(-t / 0.01) * std::sin(3.0 * phase));
    phase += kTwoPi * f / kRate;
    const double s = body * ramp(t, 0.001) * std::exp(-t / 0.04);
    out.add(n, s, s);
  }
  addBell({0.004, 89, 0.3, 0.06, 0.5, 0.8}, out);
}

// The bubble's pop turned over: a sine that drops into place, and the
// sparkle's bell on C6 as the sticker lands.
void stickerPop(StereoBuffer& out) {
  double phase = 0.0;
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double f = 520.0 + 680.0 * std::exp(-t / 0.018);
    const double s = std::sin(phase) * ramp(t, 0.001) * std::exp(-t / 0.05);
    phase += kTwoPi * f / kRate;
    out.add(n, s, s);
  }
  addBell({0.012, 84, 0.45, 0.09, 0.5, 1.0}, out);
}

// A camera: the blades open, a faint whirr, the blades close a little
// lower. Each blade rings at a few metal modes over a breath of noise; modes
// rather than noise alone keep the snap dense, so it is heard without
// spiking.
void shutter(StereoBuffer& out) {
  struct Blade {
    double onset, pitch, level, thump;
  };
  constexpr std::array<Blade, 2> kBlades = {{{0.0, 1.0, 1.0, 160.0}, {0.085, 0.8, 0.8, 130.0}}};
  constexpr std::array<double, 4> kModes = {1800.0, 2870.0, 4130.0, 5310.0};
  for (std::size_t b = 0; b < kBlades.size(); ++b) {
    const Blade& blade = kBlades[b];
    Noise noiseL(0x5A00u + static_cast<std::uint32_t>(b)), noiseR(0x5B00u + static_cast<std::uint32_t>(b));
    SvFilter airL(kRate), airR(kRate);
    const VoiceFrames span(blade.onset * kRate, 0.2, kRate, out.frames());
    for (std::size_t n = span.first; n < span.end; ++n) {
      const double t = seconds(n) - blade.onset;
      const double snap = ramp(t, 0.0004) * std::exp(-t / 0.015);
      double metal = 0.0;
      for (std::size_t m = 0; m < kModes.size(); ++m)
        metal += std::sin(kTwoPi * kModes[m] * blade.pitch * t + static_cast<double>(m)) / static_cast<double>(m + 2);
      const double thump = 0.35 * std::sin(kTwoPi * blade.thump * t) * ramp(t, 0.001) * std::exp(-t / 0.02);
      const double l = (metal + 0.4 * airL.band(noiseL.next(), 3000.0, 0.8)) * snap + thump;
      const double r = (metal + 0.4 * airR.band(noiseR.next(), 3100.0, 0.8)) * snap + thump;
      out.add(n, l * blade.level, r * blade.level);
    }
  }
  Noise whirr(0x3171u);
  SvFilter motor(kRate);
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double t = seconds(n);
    const double hump = t > 0.01 && t < 0.08 ? std::pow(std::sin(std::numbers::pi * (t - 0.01) / 0.07), 2.0) : 0.0;
    const double s = 0.08 * motor.band(whirr.next(), 4000.0, 4.0) * hump;
    out.add(n, s, s);
  }
}

// Three quick brass notes up the F major chord, then the chord held, with
// the bells an octave above each onset.
void fanfare(StereoBuffer& out) {
  struct Blow {
    double onset, hold;
    std::vector<int> pitches;
  };
  const std::vector<Blow> blows = {{0.0, 0.11, {72}}, {0.13, 0.11, {77}}, {0.26, 0.11, {81}},
                                   {0.40, 0.75, {65, 77, 81, 84}}};
  for (std::size_t b = 0; b < blows.size(); ++b) {
    const Blow& blow = blows[b];
    const Adsr amp(0.015, 0.12, 0.75, 0.18);
    const Adsr brass(0.02, 0.15, 0.4, 0.18);
    for (std::size_t v = 0; v < blow.pitches.size(); ++v) {
      const int pitch = blow.pitches[v];
      const double level = 0.5 / std::sqrt(static_cast<double>(blow.pitches.size()));
      const Pan pan(0.5 + 0.12 * (static_cast<double>(v) - 0.5 * static_cast<double>(blow.pitches.size() - 1)));
      Oscillator a(Wave::Saw, kRate, 0.1 * static_cast<double>(v));
      Oscillator c(Wave::Saw, kRate, 0.37 + 0.1 * static_cast<double>(v));
      SvFilter tone(kRate);
      const VoiceFrames span(blow.onset * kRate, blow.hold + amp.release(), kRate, out.frames());
      for (std::size_t n = span.first; n < span.end; ++n) {
        const double t = seconds(n) - blow.onset;
        // Vibrato only on a held chord, and only once it has spoken.
        const double vib = blow.hold > 0.5 ? 1.0 + (cents(12.0) - 1.0) * ramp(t - 0.2, 0.2) * std::sin(kTwoPi * 5.5 * t)
                                           : 1.0;
        const double f = noteFrequency(pitch) * vib;
        const double raw = 0.5 * (a.next(f * cents(6.0)) + c.next(f * cents(-6.0)));
        const double s = tone.low(raw, 600.0 + 3000.0 * brass.level(t, blow.hold), 0.9) * amp.level(t, blow.hold) * level;
        out.add(n, s * pan.left * 1.41, s * pan.right * 1.41);
      }
    }
    addBell({blow.onset, blow.pitches.back() + 12, 0.25, 0.25, b % 2 == 0 ? 0.35 : 0.65}, out);
  }
}

// Lifts are short-term levels over the music's RMS: about 6 dB, so an
// answer is heard clearly over the loop. The brush, which runs under a
// whole stroke, sits a little lower, and the shutter lower still: its snap
// is all peak and is over in a few milliseconds, so a 50 ms window reads it
// low, and pushing it higher would only flatten it against the peak ceiling.
struct Recipe {
  Effects::Spec spec;
  double room;   // reverb return
  double decay;  // reverb decay, seconds
  std::function<void(StereoBuffer&)> play;
};

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all = {
      {{"BubblePop", 6.0, 0.3}, 0.15, 0.5, bubblePop},
      {{"BrushSwish", 4.5, 0.55}, 0.1, 0.5, brushSwish},
      {{"StageSparkle", 6.0, 1.3}, 0.3, 0.9, stageSparkle},
      {{"ButtonClick", 6.0, 0.16}, 0.08, 0.4, buttonClick},
      {{"Tap", 6.0, 0.2}, 0.1, 0.4, tap},
      {{"StickerPop", 6.0, 0.35}, 0.15, 0.5, stickerPop},
      {{"Shutter", -1.0, 0.35}, 0.12, 0.5, shutter},
      {{"Fanfare", 6.0, 1.9}, 0.25, 0.9, fanfare},
  };
  return all;
}

rt::WavData master(StereoBuffer& dry, const Recipe& r) {
  StereoBuffer mixed = dry;
  if (r.room > 0.0) mixed.mix(Reverb(kRate, r.decay).process(dry), r.room);
  OnePole dcL(30.0, kRate), dcR(30.0, kRate);
  const std::size_t frames = mixed.frames();
  for (std::size_t n = 0; n < frames; ++n) {
    const double fade = tailFade(seconds(n), seconds(frames), kEndTaper);
    mixed.left(n) = static_cast<float>(dcL.high(mixed.left(n)) * fade);
    mixed.right(n) = static_cast<float>(dcR.high(mixed.right(n)) * fade);
  }
  // Level first, then the peaks: a snap or a brass attack may not push the
  // mix with the music past full scale. Limiting takes a little level off,
  // so the two are repeated until the level holds.
  const double target = Effects::kMusicRmsDb + r.spec.liftDb;
  const Limiter limiter(kPeakCeiling, static_cast<std::size_t>(0.001 * kRate), 0.04 * kRate);
  for (int round = 0; round < 4; ++round) {
    const double level = loudness::shortTermDb(loudness::power(mixed), kRate);
    if (std::fabs(level - target) < 0.05) break;
    mixed.scale(std::pow(10.0, (target - level) / 20.0));
    limiter.processLoop(mixed);
  }

  // The same triangular dither as the music; a fixed seed per sound keeps
  // the files the same from run to run.
  Noise ditherA(0xE1u), ditherB(0xE2u);
  std::vector<std::int16_t> samples(frames * 2);
  const auto quantise = [&](double x) {
    const double d = 0.5 * (ditherA.next() + ditherB.next());
    return static_cast<std::int16_t>(std::clamp(std::round(x * 32767.0 + d), -32767.0, 32767.0));
  };
  for (std::size_t n = 0; n < frames; ++n) {
    // The very first and last frames stay at zero, dither and all.
    const bool edge = n == 0 || n + 1 == frames;
    samples[2 * n] = edge ? 0 : quantise(mixed.left(n));
    samples[2 * n + 1] = edge ? 0 : quantise(mixed.right(n));
  }
  return rt::WavData(2, static_cast<int>(kRate), std::move(samples));
}

}  // namespace

const std::vector<Effects::Spec>& Effects::specs() {
  static const std::vector<Spec> all = [] {
    std::vector<Spec> out;
    for (const auto& r : recipes()) out.push_back(r.spec);
    return out;
  }();
  return all;
}

std::vector<Effects::Rendered> Effects::renderAll() {
  std::vector<Rendered> out;
  for (const auto& r : recipes()) {
    StereoBuffer dry(static_cast<std::size_t>(r.spec.maxSeconds * kRate));
    r.play(dry);
    out.push_back({r.spec.name, master(dry, r)});
  }
  return out;
}

}  // namespace synth
