// Start-up cost: from nothing to the first frame rendered — the game's
// library loaded and checked, the link table read, the root built and one
// stage frame drawn. Target: at most 150 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchHelp.h"
#include "main/Game.h"
#include "render/CairoBitmapRenderer.h"
#include "runtime/Runtime.h"

constexpr const char* kHelp =
    "usage: startup_bench\n"
    "\n"
    "Start-up cost, seven runs: the bundled library loaded and checked, the link\n"
    "table read, the root built and the first stage frame rendered.\n"
    "Target: a median of at most 150 ms.\n";

int main(int argc, char** argv) {
  if (bench::answerHelp(argc, argv, kHelp)) return 0;
  using clock = std::chrono::steady_clock;
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) {
    const auto t0 = clock::now();
    const rt::ClassRegistry classes = gameClasses();
    auto lib = loadGame(MAKEOVER_ASSETS, classes);
    if (!lib) {
      std::fprintf(stderr, "%s\n", lib.error().c_str());
      return 1;
    }
    rt::Services s;
    s.renderer = std::make_shared<platform::CairoBitmapRenderer>();
    rt::Runtime runtime(lib.value(), classes, s);
    runtime.start();
    const auto t1 = clock::now();
    const rt::Bitmap first = runtime.renderToBitmap(*runtime.root(), 800, 600);
    const auto t2 = clock::now();
    const double load = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double total = std::chrono::duration<double, std::milli>(t2 - t0).count();
    if (i > 0) runs.push_back(total);  // the first run warms the disk cache
    std::printf("run %d: load+build %.1f ms, first frame %.1f ms, total %.1f ms (%zu bytes)\n", i, load, total - load,
                total, first.rgba.size());
  }
  std::sort(runs.begin(), runs.end());
  std::printf("startup median %.1f ms (target <= 150 ms), ratio to target %.2f\n", runs[runs.size() / 2],
              runs[runs.size() / 2] / 150.0);
  return 0;
}
