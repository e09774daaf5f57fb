// The finish stage with 100 placed stickers, half of them scaled and turned,
// drawn frame after frame while the player drags one sticker about: the
// window's damage-tracked surface against a full redraw of the same tree every frame,
// at scale 1 and at scale 2 (a phone's screen). Targets: p99 at most 4 ms at
// scale 2, and at least 3x faster than the full redraw.
//
// usage: finish_bench [ASSETS_DIR]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchHelp.h"
#include "BenchGame.h"
#include "render/StageSurface.h"
#include "runtime/Runtime.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct Stats {
  double median, p99;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))]};
}

void pointer(rt::Runtime& rt, rt::PointerInput::Kind k, double x, double y) { rt.handle({k, {x, y}}); }

// Title -> model 1 -> sticker stage -> 100 stickers -> finish stage.
bool buildScene(rt::Runtime& rt) {
  auto mc = bench::openMakeover(rt);
  mc->gotoAndStop(9);
  for (int i = 0; i < 100; ++i) {
    // Press where the player sees the item: the middle of its art.
    const rt::Rect art = mc->childByName("b_mc" + std::to_string(i % 20 + 1))->stageBounds();
    const double px = (art.left + art.right) / 2, py = (art.top + art.bottom) / 2;
    const double tx = 190 + (i % 10) * 24, ty = 130 + (i / 10) * 34;
    pointer(rt, rt::PointerInput::Kind::Move, px, py);
    pointer(rt, rt::PointerInput::Kind::Press, px, py);
    pointer(rt, rt::PointerInput::Kind::Move, (px + tx) / 2, (py + ty) / 2);
    pointer(rt, rt::PointerInput::Kind::Move, tx, ty);
    pointer(rt, rt::PointerInput::Kind::Release, tx, ty);
  }
  auto canvas = std::dynamic_pointer_cast<rt::Clip>(mc->childAt(mc->numChildren() - 21));
  if (!canvas || canvas->numChildren() != 100) {
    std::fprintf(stderr, "expected 100 placed stickers, found %zu\n", canvas ? canvas->numChildren() : 0);
    return false;
  }
  for (size_t i = 0; i < canvas->numChildren(); i += 2) {
    auto item = canvas->childAt(i);
    item->setScaleX(1.4);
    item->setScaleY(1.4);
    item->setRotation(static_cast<double>(i) * 7);
  }
  mc->gotoAndStop(10);
  return true;
}

struct Run {
  Stats paint;  // the paint alone
  Stats frame;  // the pointer step, the tick and the paint: what a browser frame does
};

Run run(rt::Runtime& rt, platform::StageSurface& canvas, int w, int h, bool full) {
  std::vector<double> times, frames;
  // Drag the sticker at the centre of the grid in a small circle, one step a frame.
  const double cx = 190 + 5 * 24, cy = 130 + 5 * 34;
  pointer(rt, rt::PointerInput::Kind::Move, cx, cy);
  pointer(rt, rt::PointerInput::Kind::Press, cx, cy);
  canvas.paint(rt, w, h);
  for (int f = 0; f < 300; ++f) {
    const double a = f * 0.1;
    const auto start = clock_type::now();
    pointer(rt, rt::PointerInput::Kind::Move, cx + 30 * std::cos(a), cy + 30 * std::sin(a));
    rt.advance(rt.nextTickTime());
    const auto t0 = clock_type::now();
    if (full) canvas.invalidate();  // what a front end without damage tracking does every frame
    canvas.paint(rt, w, h);
    const auto end = clock_type::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - t0).count());
    frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  pointer(rt, rt::PointerInput::Kind::Release, cx, cy);
  return {stats(times), stats(frames)};
}

}  // namespace

constexpr const char* kHelp =
    "usage: finish_bench [ASSETS_DIR]\n"
    "\n"
    "The finish stage with 100 placed stickers, half of them scaled and turned,\n"
    "drawn frame after frame while one sticker is dragged: the window's\n"
    "damage-tracked surface against a full redraw of the same tree, at scale 1\n"
    "and 2. Targets: p99 at most 4 ms at scale 2, and at least 3x faster than the\n"
    "full redraw. Also the whole damage-tracked frame with the pointer step and\n"
    "the tick, as the browser benchmark measures its own.\n";

int main(int argc, char** argv) {
  if (bench::answerHelp(argc, argv, kHelp)) return 0;
  const std::string assets = argc > 1 ? argv[1] : MAKEOVER_ASSETS;
  const rt::ClassRegistry classes = gameClasses();
  const auto lib = bench::loadBundledGame(assets, classes);
  if (!lib) return 1;
  rt::Runtime runtime(lib, classes, rt::Services{});
  if (!buildScene(runtime)) return 1;
  for (int scale : {1, 2}) {
    platform::StageSurface canvas;
    const int w = 800 * scale, h = 600 * scale;
    const Stats full = run(runtime, canvas, w, h, true).paint;
    const Run damage = run(runtime, canvas, w, h, false);
    const Stats& cached = damage.paint;
    std::printf(
        "scale %d: full redraw median %.2f ms p99 %.2f ms; damage-tracked median %.2f ms p99 %.2f ms%s; "
        "speed-up median %.1fx p99 %.1fx (target >= 3x)\n",
        scale, full.median, full.p99, cached.median, cached.p99, scale == 2 ? " (target p99 <= 4 ms)" : "",
        full.median / cached.median, full.p99 / cached.p99);
    std::printf("scale %d: damage-tracked whole frame (pointer step, tick, paint) median %.2f ms p99 %.2f ms\n", scale,
                damage.frame.median, damage.frame.p99);
  }
  return 0;
}
