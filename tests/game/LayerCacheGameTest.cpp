#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Main.h"
#include "main/Game.h"
#include "render/StageSurface.h"
#include "runtime/Runtime.h"

namespace {

// How a picture drawn partly from kept layers differs from one drawn from
// the outlines alone: the worst difference of a channel, how many pixels
// differ at all and how many by more than a level.
//
// A layer is its art flattened onto nothing and then laid over what lies
// below, where drawing from the outlines lays each outline over the last:
// the same sum, rounded to 8 bits at other steps. Where the layer's art is
// opaque both give the same pixel; where it is not (anti-aliased edges,
// translucent paint) they may differ by a level, and by a few where many
// translucent outlines of one layer overlap (the strands of hair).
struct Difference {
  int worst = 0;
  long pixels = 0, overOne = 0;
};

Difference compare(const platform::StageSurface& layered, const platform::StageSurface& outlines, int w, int h) {
  Difference d;
  for (int y = 0; y < h; ++y) {
    const unsigned char* a = layered.pixels() + static_cast<size_t>(y) * layered.stride();
    const unsigned char* b = outlines.pixels() + static_cast<size_t>(y) * outlines.stride();
    for (int x = 0; x < w * 4; x += 4) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[x + c] - b[x + c]));
      d.worst = std::max(d.worst, worst);
      d.pixels += worst > 0;
      d.overOne += worst > 1;
    }
  }
  return d;
}

// Every stage of a model, shown the way the window shows it: one surface
// kept across the stages, repainted whole now and then (as when the window
// is uncovered) and making pictures in the pause after each frame, so the
// later frames draw most art from its layers.
TEST(LayerCacheGame, EveryStageDrawnFromLayersMatchesTheOutlines) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  for (int scale : {1, 2}) {
    rt::Runtime runtime(lib.value(), classes, rt::Services{});
    runtime.start();
    while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
    Main::of(runtime).loadScreen("Player_Mask_1");
    auto screen = std::dynamic_pointer_cast<rt::Clip>(runtime.root()->element<rt::Clip>("container")->childAt(0));
    auto makeover = screen->element<rt::Clip>("mcCheese");
    ASSERT_TRUE(makeover);
    const int w = 800 * scale, h = 600 * scale;
    platform::StageSurface layered;
    size_t mostLayers = 0;
    for (int f = 1; f <= makeover->totalFrames(); ++f) {
      makeover->gotoAndStop(f);
      runtime.advance(runtime.nextTickTime());
      for (int i = 0; i < 3; ++i) {
        layered.invalidate();
        ASSERT_TRUE(layered.paint(runtime, w, h));
        layered.prepare(runtime, platform::StageSurface::kPrepareMs);
      }
      mostLayers = std::max(mostLayers, layered.layers().layers());
      platform::StageSurface outlines;
      outlines.useLayers(false);
      ASSERT_TRUE(outlines.paint(runtime, w, h));
      const Difference d = compare(layered, outlines, w, h);
      const std::string where = "stage " + std::to_string(f) + " at " + std::to_string(scale) + "x";
      const long all = static_cast<long>(w) * h;
      EXPECT_LE(d.worst, 3) << where;
      EXPECT_LE(d.pixels, all / 25) << where << ": most of the picture is opaque art or no layer's";
      EXPECT_LE(d.overOne, all / 1000) << where << ", of " << d.pixels << " differing";
      EXPECT_LE(layered.layers().bytes(), layered.layers().budget());
    }
    EXPECT_GT(mostLayers, 10u) << "the art is costly enough to keep, at " << scale << "x";
  }
}

}  // namespace
