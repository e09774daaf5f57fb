/*
 * Runs the sound tools against known answers and prints each expectation that does not hold.
 * SelfTest::run passes one Tally through seven groups in turn, and a failed expectation is counted
 * without stopping the rest. Most inputs are built from formulas by makeWav, so the right verdict
 * is known in advance. The two checkers are first tried on such made-up sounds, loopCheck before
 * render and effectCheck before effects, and then judge the real music and effects. If a checker's
 * own group fails, its verdict on the rendered sound means little.
 */
#include "SelfTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Chord.h"
#include "EffectCheck.h"
#include "Effects.h"
#include "Limiter.h"
#include "Loudness.h"
#include "LoopCheck.h"
#include "PatternParser.h"
#include "Score.h"
#include "SongRenderer.h"
#include "SoundMeasures.h"
#include "WavWriter.h"

namespace synth {

namespace {

// Counts checks and failures for the whole run. An expectation never throws or returns early, so a
// caller that needs a value afterwards must test it again itself before using it.
class Tally {
 public:
  // `what` describes the behaviour that should hold, and it is printed only when it does not. It
  // is built on each call, passing or not.
  void expect(bool ok, const std::string& what) {
    ++checks_;
    if (!ok) {
      ++failures_;
      std::printf("FAIL  %s\n", what.c_str());
    }
  }
  int failures() const { return failures_; }
  int checks() const { return checks_; }

 private:
  int checks_ = 0;
  int failures_ = 0;
};

constexpr int kRate = 44100;

// A stereo file whose samples are `f(frame, channel)` in [-1, 1].
rt::WavData makeWav(std::size_t frames, const std::function<double(std::size_t, int)>& f, int channels = 2,
                int rate = kRate) {
  // Samples are interleaved: frame n, channel ch sits at n * channels + ch.
  std::vector<std::int16_t> s(frames * static_cast<std::size_t>(channels));
  for (std::size_t n = 0; n < frames; ++n)
    for (int ch = 0; ch < channels; ++ch) {
      // Clamping comes before scaling, so a formula that overshoots gives flat tops at 32767
      // instead of a value that does not fit 16 bits. The lowest sample produced is -32767, never
      // -32768.
      const double v = std::clamp(f(n, ch), -1.0, 1.0) * 32767.0;
      s[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)] =
          static_cast<std::int16_t>(std::lround(v));
    }
  return rt::WavData(channels, rate, std::move(s));
}

// 441 Hz and 2205 Hz repeat every 100 frames, so any multiple of 100 frames
// loops perfectly.
double tones(std::size_t n, int ch) {
  // The channel number is added as a phase of one radian in the second tone, so left and right
  // differ and a mix-up of channels would show. The sum stays within 0.55, clear of clipping.
  const double t = static_cast<double>(n) / kRate;
  return 0.4 * std::sin(2.0 * std::numbers::pi * 441.0 * t) + 0.15 * std::sin(2.0 * std::numbers::pi * 2205.0 * t + ch);
}

// Builds a WAV image whose header fields can contradict each other. `dataBytes` is the size the
// header claims and `actualData` the number of zero bytes that really follow. The RIFF size and
// the byte rate keep the values of the empty base file.
std::vector<std::uint8_t> header(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                 std::uint32_t dataBytes, std::size_t actualData) {
  rt::WavData base(1, 1, {});
  std::vector<std::uint8_t> b = base.encode();  // a valid 44-byte header to patch
  // WAV fields are little-endian, so the low byte goes first whatever the host's byte order.
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put16(20, format);
  put16(22, channels);
  put32(24, rate);
  // Block align, the bytes in one frame: two channels of 24 bits give 6, so the 12 data bytes of
  // the 24-bit case are two whole frames and the sample width is what remains to refuse.
  put16(32, static_cast<std::uint16_t>(channels * bits / 8));
  put16(34, bits);
  put32(40, dataBytes);
  b.resize(44 + actualData, 0);
  return b;
}

void wavFormat(Tally& t) {
  const rt::WavData original = makeWav(1000, tones);
  auto back = rt::WavData::parse(original.encode(), "memory");
  t.expect(back && back->samples() == original.samples() && back->channels() == 2 && back->sampleRate() == kRate,
           "wav: encode then parse gives the same samples, channels and rate");

  // The random suffix keeps two runs on one machine from sharing a folder, which the remove_all
  // below would otherwise delete under the other run.
  const auto dir =
      std::filesystem::temp_directory_path() / ("synth-selftest-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "loop.wav").string();
  auto written = WavWriter::write(original, path);
  auto read = rt::WavData::read(path);
  t.expect(written && read && read->samples() == original.samples(), "wav: a written file reads back unchanged");
  t.expect(!std::filesystem::exists(path + ".part"), "wav: no temporary file is left behind");
  // The parent folder does not exist, so the write has to fail. The error is read only after the
  // result is known to be a failure, as in the other refusal checks.
  auto unwritable = WavWriter::write(original, (dir / "missing" / "x.wav").string());
  t.expect(!unwritable && unwritable.error().find("missing") != std::string::npos,
           "wav: writing into a missing folder is an error naming the path");
  auto absent = rt::WavData::read((dir / "absent.wav").string());
  t.expect(!absent && absent.error().find("absent.wav") != std::string::npos,
           "wav: reading a missing file is an error naming it");
  std::filesystem::remove_all(dir);

  struct Broken {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> notWave = original.encode();
  // Byte 8 is the first letter of the WAVE tag that follows the RIFF tag and its size.
  notWave[8] = 'X';
  std::vector<std::uint8_t> truncated = original.encode();
  // 1000 stereo frames make 4044 bytes; half of that is 2022, leaving 1978 data bytes where the
  // header still promises 4000.
  truncated.resize(truncated.size() / 2);
  std::vector<std::uint8_t> noData = original.encode();
  // The RIFF header takes 12 bytes and the fmt chunk 8 + 16, so 36 bytes end exactly before the
  // data chunk.
  noData.resize(36);
  std::vector<std::uint8_t> hugeChunk = original.encode();
  // Bytes 16 to 19 hold the size of the fmt chunk, which becomes 0xFFFFFFF0. Adding that to an
  // offset in 32 bits would wrap round to a small number, so a bounds test done that way would let
  // it through.
  hugeChunk[16] = 0xF0;
  hugeChunk[17] = 0xFF;
  hugeChunk[18] = 0xFF;
  hugeChunk[19] = 0xFF;
  const std::vector<Broken> cases = {
      {"an empty file", {}},
      {"eleven bytes", std::vector<std::uint8_t>(11, 'R')},
      {"a RIFF file that is not WAVE", notWave},
      {"a data chunk cut short", truncated},
      {"no data chunk", noData},
      {"a chunk size near 4 GB", hugeChunk},
      {"8-bit samples", header(1, 2, kRate, 8, 8, 8)},
      {"24-bit samples", header(1, 2, kRate, 24, 12, 12)},
      {"float samples", header(3, 2, kRate, 16, 8, 8)},
      {"zero channels", header(1, 0, kRate, 16, 8, 8)},
      {"a partial frame", header(1, 2, kRate, 16, 6, 6)},
  };
  for (const auto& c : cases) {
    // Refuse matters for the last case, whose 6 bytes are one and a half frames of 4. The name
    // passed in must lead each message, so that a user can tell which file was bad.
    auto r = rt::WavData::parse(c.bytes, "broken.wav", rt::PartialFrame::Refuse);
    t.expect(!r && r.error().starts_with("broken.wav: "), std::string("wav: refuses ") + c.what + " with a message");
  }
}

void loopCheck(Tally& t) {
  // 926100 frames, one second over LoopCheck::kMinSeconds. It is constexpr, which lets the lambdas
  // below read it without capturing it.
  constexpr std::size_t good = 21 * kRate;  // a multiple of 100 frames
  const auto passes = [](const rt::WavData& w) { return LoopCheck::run(w).passed; };
  struct Case {
    const char* what;
    rt::WavData wav;
    bool passes;
  };
  // Cutting 25 frames stops the 441 Hz tone a quarter cycle early: the left channel ends near
  // -0.54 and restarts at 0. The file is still longer than 20 s, so length does not explain the
  // refusal.
  const std::vector<Case> cases = {
      {"a seamless 21 s loop passes", makeWav(good, tones), true},
      {"a 10 s loop is too short", makeWav(10 * kRate, tones), false},
      {"a mono file is refused", makeWav(good, tones, 1), false},
      {"a 48 kHz file is refused", makeWav(good, tones, 2, 48000), false},
      {"clipped peaks fail", makeWav(good, [](std::size_t n, int ch) { return 3.0 * tones(n, ch); }), false},
      {"a cut mid-cycle clicks at the wrap", makeWav(good - 25, tones), false},
      {"a small click in a quiet passage fails even beside a loud burst",
       makeWav(good - 25,
               [](std::size_t n, int ch) {
                 // The burst flips between 0.9 and -0.9, steps of 1.8, while the tenfold quieter
                 // tone jumps only about 0.05 at the wrap. Measuring the wrap against the largest
                 // step in the whole file would miss that click; it has to be judged against the
                 // sound near it.
                 const bool burst = n > 10 * kRate && n < 10 * kRate + 400;
                 return burst ? ((n % 2) ? 0.9 : -0.9) : 0.1 * tones(n, ch);
               }),
       false},
      {"silence before the wrap is a gap",
       makeWav(good, [](std::size_t n, int ch) { return n > good - kRate / 5 ? 0.0 : tones(n, ch); }), false},
      {"a silent file fails", makeWav(good, [](std::size_t, int) { return 0.0; }), false},
  };
  for (const auto& c : cases) t.expect(passes(c.wav) == c.passes, std::string("loop check: ") + c.what);
}

void notation(Tally& t) {
  struct NoteCase {
    const char* name;
    int number;  // -1: refused
  };
  // The numbers follow C4 = 60, so F#3 is 60 - 12 + 6 = 54. The refused names cover a negative
  // octave, an unknown letter, a missing octave, one with too many digits and an empty string.
  for (const auto& c : std::vector<NoteCase>{{"C4", 60},
                                             {"A4", 69},
                                             {"Bb4", 70},
                                             {"F#3", 54},
                                             {"C-1", -1},
                                             {"H4", -1},
                                             {"C", -1},
                                             {"Cb", -1},
                                             {"C44", -1},
                                             {"", -1}}) {
    auto r = PatternParser::noteNumber(c.name);
    t.expect(c.number < 0 ? !r : (r && *r == c.number), std::string("note name '") + c.name + "'");
  }

  // The double space after A4 must not count as a step. Ten rests fill steps 4 to 13, which puts
  // G4 on 14 and its hold on 15, the last step of the bar.
  auto bar = PatternParser::bar("C5 - . A4  . . . . . . . . . . G4 -", "lead bar 1");
  t.expect(bar && bar->size() == 3 && (*bar)[0].step == 0 && (*bar)[0].length == 2 && (*bar)[1].step == 3 &&
               (*bar)[1].length == 1 && (*bar)[2].step == 14 && (*bar)[2].length == 2 && (*bar)[2].word == "G4",
           "pattern: words start events, '-' lengthens them, '.' rests, extra spaces are ignored");
  struct BadBar {
    const char* line;
    const char* message;
  };
  // Messages count steps from 1 while Cell::step counts from 0, so a stray '-' at index 2 is
  // reported as step 3. A hold needs a sounding event directly before it; a rest ends the event.
  for (const auto& c : std::vector<BadBar>{{". . . . . . . . . . . . . . .", "15 steps"},
                                           {". . . . . . . . . . . . . . . . .", "more than 16"},
                                           {"- . . . . . . . . . . . . . . .", "step 1: '-' holds nothing"},
                                           {"C5 . - . . . . . . . . . . . . .", "step 3: '-' holds nothing"}}) {
    auto r = PatternParser::bar(c.line, "lead bar 2");
    t.expect(!r && r.error().starts_with("lead bar 2") && r.error().find(c.message) != std::string::npos,
             std::string("pattern: refuses a bar with ") + c.message);
  }

  struct ChordCase {
    const char* symbol;
    std::vector<int> classes;  // empty: refused
  };
  // Pitch classes run from C = 0 to B = 11 and are compared in chord order from the root up, not
  // sorted: F is F, A, C, hence 5, 9, 0.
  for (const auto& c : std::vector<ChordCase>{{"F", {5, 9, 0}},
                                              {"Am", {9, 0, 4}},
                                              {"Bb", {10, 2, 5}},
                                              {"Gm7", {7, 10, 2, 5}},
                                              {"Csus4", {0, 5, 7}},
                                              {"F#maj7", {6, 10, 1, 5}},
                                              {"Hm", {}},
                                              {"Cdim", {}},
                                              {"", {}}}) {
    auto r = Chord::parse(c.symbol);
    t.expect(c.classes.empty() ? !r : (r && r->pitchClasses() == c.classes), std::string("chord '") + c.symbol + "'");
  }
  auto f = Chord::parse("F");
  const std::vector<int> voiced = f ? f->voicing(57) : std::vector<int>{};
  // With a floor of 57 the tones land in 57 to 68: F on 65, A on 57, C on 60. The result keeps the
  // chord's order, so the root comes first even when it is not the lowest note. A failed parse
  // leaves the list empty and fails here.
  t.expect(voiced == std::vector<int>{65, 57, 60}, "chord: voicing places every tone in the octave above the floor");

  auto score = Score::compose();
  t.expect(score.ok(), "score: the piece parses");
  if (score) {
    // Generic, because Note and Hit are unrelated types that both have a `step`. Valid starts are
    // 0 to 255, sixteen bars of sixteen steps.
    const auto inLoop = [](const auto& notes) {
      return std::all_of(notes.begin(), notes.end(),
                         [](const auto& n) { return n.step >= 0 && n.step < Score::kSteps; });
    };
    t.expect(!score->lead.empty() && !score->bass.empty() && !score->pad.empty() && !score->drums.empty() &&
                 inLoop(score->lead) && inLoop(score->bass) && inLoop(score->drums),
             "score: every part has notes, all inside the loop");
  }
}

void limiter(Tally& t) {
  // 200 whole cycles of the 100-frame sine, so the input itself is continuous across the wrap and
  // a jump in gain there can only come from the limiter.
  const std::size_t frames = 20000;
  StereoBuffer loop(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    const double base = 0.5 * std::sin(2.0 * std::numbers::pi * static_cast<double>(n) / 100.0);
    // Overloads in the middle and just before the wrap, where the limiter
    // must still be recovering when the loop starts again.
    const double boost = ((n > frames - 400 && n < frames - 200) || (n > 9000 && n < 9400)) ? 4.0 : 1.0;
    loop.left(n) = static_cast<float>(base * boost);
    loop.right(n) = static_cast<float>(-base * boost);
  }
  // processLoop works in place, so the copy must be taken first; the applied gain is recovered
  // later as output over input.
  const StereoBuffer input = loop;
  const double ceiling = 0.8;
  const double deepest = Limiter(ceiling, 88, 2000.0).processLoop(loop);
  double peak = 0.0;
  double worstStep = 0.0;
  const auto gainAt = [&](std::size_t n) {
    // Near a zero crossing the ratio would mostly show float rounding, so such frames give NaN and
    // are skipped.
    return std::fabs(input.left(n)) > 0.05 ? loop.left(n) / input.left(n) : std::nan("");
  };
  double previous = std::nan("");
  for (std::size_t k = 0; k < frames + 200; ++k) {
    const std::size_t n = k % frames;  // once round and on past the wrap
    peak =
        std::max({peak, std::fabs(static_cast<double>(loop.left(n))), std::fabs(static_cast<double>(loop.right(n)))});
    const double g = gainAt(n);
    if (!std::isnan(g) && !std::isnan(previous)) worstStep = std::max(worstStep, std::fabs(g - previous));
    // `previous` survives the skipped frames, so steps are also measured across each zero
    // crossing, usually over four frames.
    if (!std::isnan(g)) previous = g;
  }
  // The small excess allows for rounding when the scaled samples are stored as float.
  t.expect(peak <= ceiling * 1.000001, "limiter: nothing passes the ceiling");
  // The boosted sine peaks at 0.5 * 4 = 2.0, which needs a gain of 0.8 / 2.0 = 0.4, half the
  // ceiling.
  t.expect(std::fabs(deepest - ceiling / 2.0) < 0.01, "limiter: reports the deepest reduction");
  // A look-ahead of 88 averages the gain over 89 frames, so a fall from 1 to 0.4 moves at most
  // about 0.0067 a frame, or 0.027 across a four-frame gap. An abrupt drop would show as 0.6.
  t.expect(worstStep < 0.05, "limiter: the gain glides, also across the wrap");
  t.expect(std::fabs(loop.left(5000) - input.left(5000)) < 1e-6, "limiter: leaves quiet passages alone");
}

void render(Tally& t) {
  auto score = Score::compose();
  auto again = Score::compose();
  // notation() already reports a piece that does not parse; this only keeps the dereferences below
  // valid.
  if (!score || !again) return;
  // The second render, for the determinism check, runs beside the first: it
  // halves the wait, and two renders at once also show they share no state.
  auto second = std::async(std::launch::async, [&again] { return SongRenderer(std::move(*again)).render(); });
  const auto rendered = SongRenderer(std::move(*score)).render();
  const auto outcome = LoopCheck::run(rendered.wav);
  t.expect(outcome.passed, "render: the piece passes the loop check");
  if (!outcome.passed)
    for (const auto& line : outcome.lines) std::printf("      %s\n", line.c_str());
  t.expect(rendered.report.seamError < 1e-5, "render: the start of the next pass matches the kept start");
  const double rms = loudness::rmsDb(loudness::power(rendered.wav));
  const double peakDb = loudness::toDb(loudness::peak(rendered.wav));
  t.expect(std::fabs(rms - SongRenderer::kTargetRmsDb) < 0.3 && peakDb < loudness::toDb(SongRenderer::kCeiling),
           "render: the piece sits at its RMS target, its peaks under the ceiling");
  // 16-bit stereo at 44.1 kHz takes 176400 bytes a second, so the limit is reached at about 35.6
  // s. Sixteen bars at 118 BPM last about 32.5 s; eighteen would no longer fit.
  t.expect(rendered.wav.seconds() > 20.0 && rendered.wav.encode().size() < 6u * 1024u * 1024u,
           "render: long enough, and the file stays under 6 MB");
  t.expect(second.get().wav.samples() == rendered.wav.samples(), "render: deterministic");
}

// What the effect check reads of the music is its RMS and its peak: a quiet
// tone at the music's mastered level with one peak as high as the music's.
rt::WavData standInMusic() {
  rt::WavData w = makeWav(kRate, [](std::size_t n, int) {
    // A sine's RMS is its amplitude over the square root of 2, so the factor makes the RMS, not
    // the peak, land on the target level.
    return std::sqrt(2.0) * std::pow(10.0, Effects::kMusicRmsDb / 20.0) * std::sin(2.0 * std::numbers::pi * n / 100.0);
  });
  std::vector<std::int16_t> s = w.samples();
  // Samples are interleaved, so this index is the left channel of frame 22050, halfway through.
  // One sample in 88200 sets the peak and hardly moves the RMS.
  s[kRate] = static_cast<std::int16_t>(0.466 * 32767.0);
  return rt::WavData(2, kRate, std::move(s));
}

void effects(Tally& t) {
  const auto rendered = Effects::renderAll();
  const rt::WavData music = standInMusic();
  t.expect(rendered.size() == Effects::specs().size(), "effects: every effect is rendered");
  // Effects and specs are paired by position, relying on renderAll keeping the order of specs().
  // Both sizes bound the loop because the size check above does not stop the test.
  for (std::size_t i = 0; i < rendered.size() && i < Effects::specs().size(); ++i) {
    const auto outcome = EffectCheck::run(Effects::specs()[i], rendered[i].wav, music);
    t.expect(outcome.passed, "effects: " + rendered[i].name + " passes the effect check");
    if (!outcome.passed)
      for (const auto& line : outcome.lines) std::printf("      %s\n", line.c_str());
  }
  // The pointers returned lead into `rendered`, which must stay unchanged while they are in use.
  const auto find = [&](const std::string& name) -> const rt::WavData* {
    for (const auto& r : rendered)
      if (r.name == name) return &r.wav;
    return nullptr;
  };

  // What each one must sound like, by measurement: how long it rings (last
  // 5 ms block within 40 dB of its loudest), where its loudest moment
  // falls, and the pitch it holds at given moments (strongest frequency in
  // 23 ms from there, within 3 %).
  struct Pitch {
    double at;
    double hz;
  };
  // Times are in seconds. An empty pitch list skips the pitch test, as for the two noisy sounds,
  // BrushSwish and Shutter, which get their own measurements further down.
  struct Expect {
    const char* name;
    double minRing, maxRing;
    double loudestFrom, loudestTo;
    std::vector<Pitch> pitches;
  };
  const std::vector<Expect> expectations = {
      // a bubble leaps up an octave as it goes
      {"BubblePop", 0.1, 0.3, 0.0, 0.02, {{0.0, 565.0}, {0.1, 1135.0}}},
      // a brush strokes in softly and lifts off
      {"BrushSwish", 0.3, 0.5, 0.08, 0.3, {}},
      // bells climb from C6 to F7
      {"StageSparkle", 0.8, 1.3, 0.2, 0.3, {{0.0, 1046.5}, {0.08, 1396.9}, {0.15, 1760.0}, {0.3, 2793.8}}},
      // a click is short, on F6 over F5
      {"ButtonClick", 0.02, 0.16, 0.0, 0.01, {{0.0, 1396.9}}},
      // a tap is a pluck that settles onto F5
      {"Tap", 0.05, 0.2, 0.0, 0.02, {{0.06, 698.5}}},
      // a sticker drops in pitch onto C5, and its bell rings on C6
      {"StickerPop", 0.15, 0.35, 0.0, 0.03, {{0.0, 880.0}, {0.08, 523.0}, {0.15, 1046.5}}},
      // the second blade closes 85 ms after the first
      {"Shutter", 0.1, 0.3, 0.0, 0.1, {}},
      // C5, F5, A5, then the chord held
      {"Fanfare", 1.2, 1.9, 0.0, 1.0, {{0.05, 523.3}, {0.15, 698.5}, {0.3, 880.0}}},
  };
  for (const auto& e : expectations) {
    const rt::WavData* w = find(e.name);
    t.expect(w != nullptr, std::string("effects: ") + e.name + " is rendered");
    // The missing effect is already counted as a failure, and the measurements need a real file.
    if (!w) continue;
    const auto env = measures::envelopeDb(*w, 0.005);
    std::size_t last = 0, loudest = 0;
    for (std::size_t k = 0; k < env.size(); ++k) {
      // Levels are relative to the loudest block. The last block above -40 dB decides, so a quiet
      // gap inside the sound does not shorten its ring.
      if (env[k] > -40.0) last = k;
      if (env[k] > env[loudest]) loudest = k;
    }
    // Counts up to the end of the last audible block: index 19 gives 0.1 s. An empty envelope
    // would give 0.005 s, below every minRing, and so fail.
    const double ring = static_cast<double>(last + 1) * 0.005;
    const double peakAt = static_cast<double>(loudest) * 0.005;
    t.expect(ring >= e.minRing && ring <= e.maxRing,
             std::string("effects: ") + e.name + " rings " + std::to_string(ring) + " s");
    t.expect(peakAt >= e.loudestFrom && peakAt <= e.loudestTo,
             std::string("effects: ") + e.name + " is loudest at " + std::to_string(peakAt) + " s");
    for (const auto& p : e.pitches) {
      const double hz = measures::dominantHz(*w, static_cast<std::size_t>(p.at * kRate), 1024);
      // 3 % is about half a semitone, so the neighbouring note, some 6 % away, is refused.
      t.expect(std::fabs(hz / p.hz - 1.0) < 0.03, std::string("effects: ") + e.name + " at " + std::to_string(p.at) +
                                                      " s sounds " + std::to_string(hz) + " Hz, not " +
                                                      std::to_string(p.hz));
    }
  }
  if (const rt::WavData* swish = find("BrushSwish")) {
    // 4096 frames from 0.1 s reach to about 0.19 s, inside the span where the swish is expected to
    // be loudest.
    const double c = measures::centroidHz(*swish, static_cast<std::size_t>(0.1 * kRate), 4096);
    t.expect(c > 1500.0 && c < 5000.0, "effects: the swish is a soft noise, its energy between 1.5 and 5 kHz");
  }
  if (const rt::WavData* shutter = find("Shutter")) {
    const auto env = measures::envelopeDb(*shutter, 0.005);
    // Block 15 covers 75 to 80 ms, just before the second blade at 85 ms, so it must be quiet
    // while block 0 carries the first snap. The size test comes first to keep the index valid.
    t.expect(env.size() > 16 && env[0] > -3.0 && env[15] < -15.0,
             "effects: the shutter's two blades are two snaps with a gap between them");
  }
  const auto again = Effects::renderAll();
  bool same = again.size() == rendered.size();
  // Compares sample for sample. `same` in the loop condition stops at the first difference, and
  // skips the loop when the sizes differ.
  for (std::size_t i = 0; same && i < again.size(); ++i) same = again[i].wav.samples() == rendered[i].wav.samples();
  t.expect(same, "effects: deterministic");
}

void effectCheck(Tally& t) {
  const rt::WavData music = standInMusic();
  const Effects::Spec spec{"Test", 6.0, 0.5};
  // A tone at a level that rises over `rise` and falls to silence over
  // `tail` until `seconds`.
  const auto tone = [](double level, double seconds, double rise, double tail) {
    // Captures by value, because the returned function outlives the parameters it uses.
    return [=](std::size_t n, int) {
      const double t = static_cast<double>(n) / kRate;
      // The lowest of the three ramps wins. With 0.29, 0.005 and 0.05 the tone is full from 5 ms
      // to 0.24 s and silent from 0.29 s, leaving 10 ms of silence in a 0.3 s file.
      const double env = std::min({1.0, t / rise, std::max(0.0, (seconds - t) / tail)});
      return level * std::sqrt(2.0) * env * std::sin(2.0 * std::numbers::pi * 441.0 * t);
    };
  };
  // The linear RMS that lies exactly the spec's 6 dB above the music.
  const double right = std::pow(10.0, (Effects::kMusicRmsDb + spec.liftDb) / 20.0);
  const auto frames = [](double s) { return static_cast<std::size_t>(s * kRate); };
  struct Case {
    const char* what;
    rt::WavData wav;
    bool passes;
  };
  // The factors 0.7 and 1.41 are -3.1 dB and +3.0 dB. The tone that would run to 0.6 s is still at
  // full level when its 0.3 s file ends. The spike of 0.6 fits on its own, but together with the
  // music's 0.466 it makes 1.066, over full scale.
  const std::vector<Case> cases = {
      {"a tone at its level, faded in and out, passes", makeWav(frames(0.3), tone(right, 0.29, 0.005, 0.05)), true},
      {"a mono file is refused", makeWav(frames(0.3), tone(right, 0.29, 0.005, 0.05), 1), false},
      {"longer than it may ring", makeWav(frames(0.8), tone(right, 0.79, 0.005, 0.05)), false},
      {"starting on a step clicks", makeWav(frames(0.3), [&](std::size_t n, int) {
         return n < frames(0.25) ? 0.2 : 0.0;
       }), false},
      {"cut off while sounding clicks", makeWav(frames(0.3), tone(right, 0.6, 0.005, 0.05)), false},
      {"3 dB too quiet", makeWav(frames(0.3), tone(right * 0.7, 0.29, 0.005, 0.05)), false},
      {"3 dB too loud", makeWav(frames(0.3), tone(right * 1.41, 0.29, 0.005, 0.05)), false},
      {"a spike that clips with the music's peak",
       makeWav(frames(0.3),
               [&](std::size_t n, int ch) { return n == frames(0.1) ? 0.6 : tone(right, 0.29, 0.005, 0.05)(n, ch); }),
       false},
  };
  for (const auto& c : cases)
    t.expect(EffectCheck::run(spec, c.wav, music).passed == c.passes, std::string("effect check: ") + c.what);
}

}  // namespace

// Returns the number of failed checks, so 0 means that all passed.
int SelfTest::run() {
  Tally t;
  wavFormat(t);
  loopCheck(t);
  notation(t);
  limiter(t);
  render(t);
  effectCheck(t);
  effects(t);
  std::printf("%d of %d checks passed\n", t.checks() - t.failures(), t.checks());
  return t.failures();
}

}  // namespace synth
