// A brush stage played by script, no screenshots: how many simulated
// seconds run per CPU second (target at least 100x real time), and what one
// pointer move costs with its overlap tests.
//
// usage: brush_bench [ASSETS_DIR]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BenchHelp.h"
#include "BenchGame.h"
#include "runtime/Runtime.h"

namespace {

// Processor time of the whole process, so only the difference between two readings means anything,
// and time spent waiting does not count.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

constexpr const char* kHelp =
    "usage: brush_bench [ASSETS_DIR]\n"
    "\n"
    "Plays a brush stage of the bundled game (or of ASSETS_DIR) by script, with no\n"
    "screenshots, and measures how many simulated seconds run per CPU second\n"
    "(target: at least 100x real time) and what one pointer move costs with its\n"
    "overlap tests (median and p99, in microseconds).\n";

int main(int argc, char** argv) {
  if (bench::answerHelp(argc, argv, kHelp)) return 0;
  const std::string assets = argc > 1 ? argv[1] : MAKEOVER_ASSETS;
  const rt::ClassRegistry classes = gameClasses();
  const auto lib = bench::loadBundledGame(assets, classes);
  if (!lib) return 1;

  std::vector<double> moveCosts;
  double simulated = 0, cpu = 0;
  for (int round = 0; round < 20; ++round) {
    // Each round builds a new runtime on the shared library, so the stage starts over. The intro
    // and the pan click run before t0 and stay out of both totals.
    rt::Runtime runtime(lib, classes, rt::Services{});
    auto mc = bench::openMakeover(runtime);
    mc->gotoAndStop(3);
    const rt::Rect pan = mc->childByName("pan_brust1")->stageBounds();
    const rt::Point p{(pan.left + pan.right) / 2, (pan.top + pan.bottom) / 2};
    runtime.handle({rt::PointerInput::Kind::Move, p});
    runtime.handle({rt::PointerInput::Kind::Press, p});
    runtime.handle({rt::PointerInput::Kind::Release, p});

    // Paint the mask back and forth until stage 4 shows.
    const double t0 = runtime.now(), c0 = cpuSeconds();
    int step = 0;
    // The runtime's clock counts milliseconds: a stage that has not ended after 60 simulated
    // seconds leaves the loop and fails the frame check below.
    while (mc->currentFrame() == 3 && runtime.now() - t0 < 60000) {
      // Each sine is mapped to 0..1, so x stays in 200..400 and y in 260..420; step 0 gives (300,
      // 340). The unequal rates make the path sweep the area instead of retracing one line.
      const double x = 200 + 200 * (0.5 + 0.5 * std::sin(step * 0.13)),
                   y = 260 + 160 * (0.5 + 0.5 * std::sin(step * 0.07));
      const auto m0 = std::chrono::steady_clock::now();
      runtime.handle({rt::PointerInput::Kind::Move, {x, y}});
      // Only the pointer call is inside this wall-clock sample; the tick that follows counts in
      // the CPU total alone.
      moveCosts.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - m0).count());
      runtime.advance(runtime.nextTickTime());
      ++step;
    }
    if (mc->currentFrame() != 4) {
      std::fprintf(stderr, "stage 3 did not end (frame %d)\n", mc->currentFrame());
      return 1;
    }
    simulated += (runtime.now() - t0) / 1000.0;
    cpu += cpuSeconds() - c0;
  }
  std::sort(moveCosts.begin(), moveCosts.end());
  std::printf("brush stage: %.1f simulated s in %.3f CPU s: %.0fx real time (target >= 100x)\n", simulated, cpu,
              simulated / cpu);
  // Both figures index the sorted samples: of 1000, the median is number 500 and p99 number 990,
  // counted from 0.
  std::printf("one pointer move with its overlap tests: median %.1f us, p99 %.1f us\n", moveCosts[moveCosts.size() / 2],
              moveCosts[static_cast<size_t>(moveCosts.size() * 0.99)]);
  return 0;
}
