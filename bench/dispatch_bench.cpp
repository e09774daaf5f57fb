// Pointer dispatch over a 500-node tree: hit test along the drawn art, then
// the move bubbling through every containing clip. Target: at most 1 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchHelp.h"
#include "runtime/Runtime.h"

namespace {

// The one place that names the folder, because libraryDir() fills it and main() removes it at the
// end.
std::filesystem::path benchDir() { return std::filesystem::temp_directory_path() / "makeover-dispatch-bench"; }

// Writes the library afresh on every call and returns its folder, ready for rt::Library::load.
std::string libraryDir() {
  // 25 groups of 20 stars each, nested two deep: 500 art nodes plus clips.
  const auto dir = benchDir();
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "library.json")
      << R"({"stage": {"width": 800, "height": 600, "fps": 30}, "root": "Root", "files": ["s.json"]})";
  std::ostringstream s;
  s << R"({"symbols": {"Star": {"kind": "shape", "items": [{"d": "M0 -20 L6 -7 L20 -6 L9 4 L12 18 L0 10 L-12 18 L-9 4 L-20 -6 L-6 -7 Z", "fill": "#FFD23F"}]},)";
  s << R"("Group": {"kind": "clip", "frames": 1, "layers": [)";
  // Five stars to a row, 30 apart: i = 7 lands at x 60, y 30. The comma goes before every entry
  // but the first, which keeps the JSON valid.
  for (int i = 0; i < 20; ++i)
    s << (i ? "," : "") << R"({"keys": [{"frame": 1, "symbol": "Star", "x": )" << (i % 5) * 30 << R"(, "y": )"
      << (i / 5) * 30 << "}]}";
  s << R"(]}, "Root": {"kind": "clip", "frames": 1, "layers": [)";
  // Groups stand five to a row from (20, 20), each turned 7 degrees more than the last: g = 7 gets
  // x 330, y 135, rot 49.
  for (int g = 0; g < 25; ++g)
    s << (g ? "," : "") << R"({"keys": [{"frame": 1, "symbol": "Group", "name": "g)" << g << R"(", "x": )"
      << 20 + (g % 5) * 155 << R"(, "y": )" << 20 + (g / 5) * 115 << R"(, "rot": )" << g * 7 << "}]}";
  s << "]}}}";
  std::ofstream(dir / "s.json") << s.str();
  return dir.string();
}

void BM_PointerMove(benchmark::State& state) {
  rt::ClassRegistry none;
  auto lib = rt::Library::load(libraryDir(), none);
  if (!lib) {
    // After an error is reported the function has to return before it reaches the timed loop.
    state.SkipWithError(lib.error().c_str());
    return;
  }
  rt::Runtime runtime(lib.value(), none, {});
  runtime.start();
  int moves = 0;
  // One handler serves the root and its children, so a single move can raise the count more than
  // once.
  auto h = rt::makeHandler([&](rt::Event&) { ++moves; });
  runtime.root()->addEventListener(rt::EventType::Move, h);
  for (size_t i = 0; i < runtime.root()->numChildren(); ++i)
    runtime.root()->childAt(i)->addEventListener(rt::EventType::Move, h);
  double x = 0;
  for (auto _ : state) {
    // x climbs by 7.3 and restarts at 3 once past 790, while y stays within 200..399. For example,
    // x = 255.5 gives 300 + 55 - 100 = 255.
    x = x > 790 ? 3 : x + 7.3;
    runtime.handle({rt::PointerInput::Kind::Move, {x, 300.0 + (static_cast<int>(x) % 200) - 100}});
  }
  // Keeps the counter, and so the handler's work, from being optimised away.
  benchmark::DoNotOptimize(moves);
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

constexpr const char* kHelp =
    "usage: dispatch_bench [--benchmark_filter=REGEX] [other Google Benchmark flags]\n"
    "\n"
    "Pointer dispatch over a 500-node tree: one pointer move hit-tested along the\n"
    "drawn art and bubbled through every containing clip. Target: at most 1 ms\n"
    "(1000 us) a move. --benchmark_help lists the flags of the benchmark library.\n";

// The library's own table, then the figure beside its target.
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  TargetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Repetitions add aggregate rows such as the mean; only measured runs get the target line.
      if (r.run_name.function_name != "BM_PointerMove" || r.run_type != Run::RT_Iteration) continue;
      // The adjusted time is per iteration in the run's own unit. Dividing by the units per second
      // gives seconds, and 1e6 turns those into microseconds.
      const double us = r.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      std::printf("pointer move %.1f us (target <= 1000 us)\n", us);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Must come before Initialize, which would answer --help with the library's own text.
  if (bench::answerHelp(argc, argv, kHelp)) return 0;
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own flags out of argv, so whatever is left is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 64;
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(benchDir());
  return 0;
}
