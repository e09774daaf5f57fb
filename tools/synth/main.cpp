// synth OUT.wav                render the background loop
// synth --effects DIR          render the game's short sounds into DIR
// synth --check FILE.wav       check that a file loops cleanly
// synth --check-effects DIR    check the short sounds in DIR against DIR/BgMusic.wav
// synth --self-test            check the tool's own parts
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "EffectCheck.h"
#include "Effects.h"
#include "LoopCheck.h"
#include "Score.h"
#include "SelfTest.h"
#include "SongRenderer.h"
#include "WavWriter.h"

namespace {

// Exit codes: 1 means a check ran and failed, while 2 means no verdict was reached because of bad
// arguments, an unreadable or unwritable file, or a score that could not be composed.
constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kUnusable = 2;
constexpr const char* kMusicFile = "BgMusic.wav";

int usage() {
  std::fprintf(stderr,
               "usage: synth OUT.wav                render the background music\n"
               "       synth --effects DIR          render the game's short sounds into DIR\n"
               "       synth --check FILE.wav       verify length, headroom and a seamless wrap\n"
               "       synth --check-effects DIR    verify the short sounds in DIR against DIR/%s\n"
               "       synth --self-test            test the synthesiser and the checkers\n",
               kMusicFile);
  return kUnusable;
}

// Shared by check() and render(), so a fresh render is reported and judged just like a file given
// on the command line.
int printCheck(const rt::WavData& wav, const std::string& path) {
  const auto outcome = synth::LoopCheck::run(wav);
  std::printf("%s:\n", path.c_str());
  for (const auto& line : outcome.lines) std::printf("  %s\n", line.c_str());
  std::printf("%s\n", outcome.passed ? "loop check passed" : "loop check FAILED");
  return outcome.passed ? kPassed : kFailed;
}

int check(const std::string& path) {
  auto wav = rt::WavData::read(path, rt::PartialFrame::Refuse);
  if (!wav) {
    std::fprintf(stderr, "synth: %s\n", wav.error().c_str());
    return kUnusable;
  }
  return printCheck(*wav, path);
}

// Every effect is judged against the music in the same directory, so that file must load first. A
// missing or unreadable file ends the run at once, but a failed check does not: the remaining
// effects are still checked and reported.
int checkEffects(const std::string& dir) {
  const auto music = rt::WavData::read((std::filesystem::path(dir) / kMusicFile).string(), rt::PartialFrame::Refuse);
  if (!music) {
    std::fprintf(stderr, "synth: %s\n", music.error().c_str());
    return kUnusable;
  }
  bool passed = true;
  for (const auto& spec : synth::Effects::specs()) {
    const std::string path = (std::filesystem::path(dir) / (std::string(spec.name) + ".wav")).string();
    const auto wav = rt::WavData::read(path, rt::PartialFrame::Refuse);
    if (!wav) {
      std::fprintf(stderr, "synth: %s\n", wav.error().c_str());
      return kUnusable;
    }
    const auto outcome = synth::EffectCheck::run(spec, *wav, *music);
    std::printf("%s:\n", path.c_str());
    for (const auto& line : outcome.lines) std::printf("  %s\n", line.c_str());
    // The effect has already been run and printed by this point, so an earlier failure hides no
    // later report.
    passed = passed && outcome.passed;
  }
  std::printf("%s\n", passed ? "effect check passed" : "effect check FAILED");
  return passed ? kPassed : kFailed;
}

// Writes the effects one by one and stops at the first write error, leaving those already written
// in place. The check at the end reads the files back from disk and needs the music in the same
// directory, so render the music there first.
int renderEffects(const std::string& dir) {
  for (const auto& effect : synth::Effects::renderAll()) {
    const std::string path = (std::filesystem::path(dir) / (effect.name + ".wav")).string();
    if (auto written = synth::WavWriter::write(effect.wav, path); !written) {
      std::fprintf(stderr, "synth: %s\n", written.error().c_str());
      return kUnusable;
    }
    std::printf("rendered %s (%.3f s)\n", path.c_str(), effect.wav.seconds());
  }
  return checkEffects(dir);
}

// Composes, renders, writes and then checks. The check uses the audio in memory and comes after
// the write, so a render that fails it still leaves its file at the path, with exit code 1.
int render(const std::string& path) {
  auto score = synth::Score::compose();
  if (!score) {
    std::fprintf(stderr, "synth: score: %s\n", score.error().c_str());
    return kUnusable;
  }
  // The score is moved into the renderer and must not be used after this line.
  const auto rendered = synth::SongRenderer(std::move(*score)).render();
  const auto& r = rendered.report;
  std::printf("rendered %.2f s at %.1f dBFS RMS; seam error %.2e of full scale; limiter took up to %.1f dB\n",
              r.seconds, r.rmsDb, r.seamError, r.limiterReductionDb);
  for (const auto& [name, db] : r.trackRmsDb) std::printf("  %-5s %6.1f dBFS RMS\n", name.c_str(), db);
  auto written = synth::WavWriter::write(rendered.wav, path);
  if (!written) {
    std::fprintf(stderr, "synth: %s\n", written.error().c_str());
    return kUnusable;
  }
  return printCheck(rendered.wav, path);
}

}  // namespace

int main(int argc, char** argv) {
  // Any nonzero result from the self-test becomes exit code 1, so it can't be mistaken for the
  // code for unusable input.
  if (argc == 2 && std::string_view(argv[1]) == "--self-test") return synth::SelfTest::run() == 0 ? kPassed : kFailed;
  if (argc == 3 && std::string_view(argv[1]) == "--check") return check(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "--effects") return renderEffects(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "--check-effects") return checkEffects(argv[2]);
  // A lone argument is an output path unless it starts with a dash. So "synth --check" without a
  // file prints the usage instead of rendering into a file named "--check".
  if (argc == 2 && !std::string_view(argv[1]).starts_with("-")) return render(argv[1]);
  return usage();
}
