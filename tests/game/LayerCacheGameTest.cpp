#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Main.h"
#include "main/Game.h"
#include "render/CairoBitmapRenderer.h"
#include "render/StageSurface.h"
#include "render/WindowShot.h"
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

// The window's frames are damage-tracked: each repaints only what changed,
// and where a picture of art was made or dropped since, so what it shows
// must be, byte for byte, what a whole repaint with the same pictures
// gives. Played over every stage of a model at 1x and 2x, with the ticks
// each stage runs and the pauses that make pictures between the frames.
TEST(LayerCacheGame, EveryDamageTrackedFrameEqualsAWholeRepaint) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  for (int scale : {1, 2}) {
    rt::Runtime runtime(lib.value(), classes, rt::Services{});
    runtime.start();
    const int w = 800 * scale, h = 600 * scale;
    platform::StageSurface kept;
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    size_t frames = 0, mostLayers = 0;
    auto check = [&](const std::string& where) {
      if (!kept.paint(runtime, w, h)) return;
      ++frames;
      ASSERT_TRUE(kept.paintWhole(runtime, whole));
      long differing = 0;
      const unsigned char* a = kept.pixels();
      const unsigned char* b = cairo_image_surface_get_data(whole);
      int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, worst = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) {
          const int d = std::abs(a[static_cast<size_t>(y) * kept.stride() + x] -
                                 b[static_cast<size_t>(y) * cairo_image_surface_get_stride(whole) + x]);
          if (d == 0) continue;
          ++differing;
          worst = std::max(worst, d);
          x0 = std::min(x0, x / 4), x1 = std::max(x1, x / 4), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      EXPECT_EQ(differing, 0) << where << " at " << scale << "x: bytes off a whole repaint, by up to " << worst
                              << " in " << x0 << "," << y0 << " to " << x1 << "," << y1;
      kept.prepare(runtime, platform::StageSurface::kPrepareMs, std::nullopt);
      mostLayers = std::max(mostLayers, kept.layers().layers());
    };
    while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
    Main::of(runtime).loadScreen("Player_Mask_1");
    auto screen = std::dynamic_pointer_cast<rt::Clip>(runtime.root()->element<rt::Clip>("container")->childAt(0));
    auto makeover = screen->element<rt::Clip>("mcCheese");
    ASSERT_TRUE(makeover);
    for (int f = 1; f <= makeover->totalFrames(); ++f) {
      makeover->gotoAndStop(f);
      for (int t = 0; t < 6; ++t) {
        runtime.advance(runtime.nextTickTime());
        check("stage " + std::to_string(f) + ", tick " + std::to_string(t));
        if (testing::Test::HasFailure()) break;
      }
    }
    cairo_surface_destroy(whole);
    EXPECT_GT(frames, 30u);
    EXPECT_GT(mostLayers, 10u) << "frames drawn with pictures at " << scale << "x";
  }
}

// Which art becomes a picture, and when, follows the art alone: a run on
// a machine whose every core is busy makes the same pictures, frame by
// frame, as a run on an idle one. (The pauses here run to their end; in
// the window a pause's deadline may leave some for the next.)
TEST(LayerCacheGame, TheSamePicturesAreMadeUnderAnyLoad) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  struct Step {
    size_t layers, bytes;
    std::uint64_t made;
    bool operator==(const Step&) const = default;
  };
  auto play = [&]() {
    std::vector<Step> steps;
    rt::Runtime runtime(lib.value(), classes, rt::Services{});
    runtime.start();
    while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
    Main::of(runtime).loadScreen("Player_Mask_3");
    auto screen = std::dynamic_pointer_cast<rt::Clip>(runtime.root()->element<rt::Clip>("container")->childAt(0));
    auto makeover = screen->element<rt::Clip>("mcCheese");
    if (!makeover) return steps;
    platform::StageSurface surface;
    for (int f = 1; f <= makeover->totalFrames(); ++f) {
      makeover->gotoAndStop(f);
      for (int t = 0; t < 3; ++t) {
        runtime.advance(runtime.nextTickTime());
        surface.paint(runtime, 1600, 1200);
        surface.prepare(runtime, platform::StageSurface::kPrepareMs, std::nullopt);
        const auto& layers = surface.layers();
        steps.push_back({layers.layers(), layers.bytes(), layers.made()});
      }
    }
    return steps;
  };
  const std::vector<Step> idle = play();
  ASSERT_FALSE(idle.empty());
  EXPECT_GT(idle.back().made, 10u);
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int i = 0; i < 4; ++i)
    load.emplace_back([&stop] {
      volatile std::uint64_t spin = 0;
      while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
    });
  const std::vector<Step> busy = play();
  stop = true;
  for (auto& t : load) t.join();
  ASSERT_EQ(busy.size(), idle.size());
  for (size_t i = 0; i < idle.size(); ++i)
    EXPECT_TRUE(busy[i] == idle[i]) << "frame " << i << ": " << busy[i].layers << " pictures, " << busy[i].bytes
                                    << " bytes, " << busy[i].made << " made under load; " << idle[i].layers << ", "
                                    << idle[i].bytes << ", " << idle[i].made << " idle";
}

// The harness's --window-painter shots go through the window's painting;
// on every stage they must show what the plain renderer's shots show, to
// within what pictures of art differ from their outlines.
TEST(LayerCacheGame, WindowShotsMatchThePlainRendererOnEveryStage) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  rt::Runtime runtime(lib.value(), classes, rt::Services{});
  runtime.start();
  while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
  Main::of(runtime).loadScreen("Player_Mask_2");
  auto screen = std::dynamic_pointer_cast<rt::Clip>(runtime.root()->element<rt::Clip>("container")->childAt(0));
  auto makeover = screen->element<rt::Clip>("mcCheese");
  ASSERT_TRUE(makeover);
  platform::WindowShot window;
  platform::CairoBitmapRenderer plain;
  for (int f = 1; f <= makeover->totalFrames(); ++f) {
    makeover->gotoAndStop(f);
    runtime.advance(runtime.nextTickTime());
    const rt::Bitmap a = window.renderStage(runtime), b = plain.renderStage(runtime);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    Difference d;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
      int worst = 0;
      for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a.rgba[i + c] - b.rgba[i + c]));
      d.worst = std::max(d.worst, worst);
      d.pixels += worst > 0;
      d.overOne += worst > 1;
    }
    const std::string where = "stage " + std::to_string(f);
    EXPECT_GT(window.surface().layers().layers(), 5u) << where << ": the shot copies pictures of art";
    const long all = static_cast<long>(a.width) * a.height;
    EXPECT_LE(d.worst, 3) << where;
    EXPECT_LE(d.pixels, all / 25) << where;
    EXPECT_LE(d.overOne, all / 1000) << where << ", of " << d.pixels << " differing";
  }
}

// While a screen or stage holds still, the pauses make the pictures of
// what the game says may come next, so the first frame of the change copies
// its costly art instead of drawing it from the outlines. Against the same
// game without that word: new screens drawn in large part from pictures
// made ahead, whose frame still equals a whole repaint byte for byte,
// within the room kept for them.
TEST(LayerCacheGame, AnExpectedChangeIsDrawnFromPicturesMadeAhead) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  const int w = 800, h = 600;
  struct Change {
    const char* what;
    std::function<void(rt::Runtime&)> before, change;
  };
  const Change changes[] = {
      {"the title to the model choice", [](rt::Runtime&) {},
       [](rt::Runtime& runtime) { Main::of(runtime).loadScreen("GamePlay"); }},
      {"the model choice to a model",
       [](rt::Runtime& runtime) { Main::of(runtime).loadScreen("GamePlay"); },
       [](rt::Runtime& runtime) { Main::of(runtime).loadScreen("Player_Mask_1"); }},
  };
  for (const Change& c : changes) {
    // The cost drawn from outlines in the change's first frame.
    auto play = [&](bool told) {
      rt::Runtime runtime(lib.value(), classes, rt::Services{});
      runtime.start();
      while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
      c.before(runtime);
      platform::StageSurface surface;
      for (int f = 0; f < 60 && (f < 3 || surface.preparing()); ++f) {
        if (!told) {
          // Whoever said it takes its word back.
          runtime.expect(*runtime.root(), {});
          if (auto screen = runtime.root()->element<rt::Clip>("container")->childAt(0))
            if (auto clip = std::dynamic_pointer_cast<rt::Clip>(screen))
              if (auto mc = clip->findElement<rt::Clip>("mcCheese")) runtime.expect(*mc, {});
          EXPECT_TRUE(runtime.upcoming().empty());
        }
        runtime.advance(runtime.nextTickTime());
        surface.paint(runtime, w, h);
        surface.prepare(runtime, platform::StageSurface::kPrepareMs, std::nullopt);
        EXPECT_LE(surface.layers().aheadBytes(), surface.layers().budget() / platform::StagePlan::kLayerBudgetStages *
                                                     platform::StageSurface::kAheadStages);
      }
      c.change(runtime);
      runtime.advance(runtime.nextTickTime());
      EXPECT_TRUE(surface.paint(runtime, w, h));
      cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      EXPECT_TRUE(surface.paintWhole(runtime, whole));
      long differing = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
          differing +=
              surface.pixels()[static_cast<size_t>(y) * surface.stride() + x] !=
              cairo_image_surface_get_data(whole)[static_cast<size_t>(y) * cairo_image_surface_get_stride(whole) + x];
      cairo_surface_destroy(whole);
      EXPECT_EQ(differing, 0) << c.what << ": the first frame off a whole repaint";
      return surface.outlinesCost();
    };
    const double told = play(true), untold = play(false);
    EXPECT_GT(untold, 0) << c.what;
    EXPECT_LT(told, untold / 3) << c.what << ": the costly art comes from pictures (" << told << " ns of it drawn, "
                                << untold << " without the word)";
  }
}

}  // namespace
