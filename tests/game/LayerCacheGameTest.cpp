#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Main.h"
#include "game/MakeoverFlow.h"
#include "main/Game.h"
#include "render/CairoBitmapRenderer.h"
#include "render/StageSurface.h"
#include "render/WindowShot.h"
#include "runtime/Runtime.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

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

// How what the window shows, painted frame by frame on `kept`, differs
// from a whole repaint with the same pictures: bytes off, by how much at
// most, and the box of them.
struct Off {
  long bytes = 0;
  int worst = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

Off offWhole(platform::StageSurface& kept, const rt::Runtime& runtime, cairo_surface_t* whole) {
  Off off;
  EXPECT_TRUE(kept.paintWhole(runtime, whole));
  const int w = cairo_image_surface_get_width(whole), h = cairo_image_surface_get_height(whole);
  const unsigned char* a = kept.pixels();
  const unsigned char* b = cairo_image_surface_get_data(whole);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x) {
      const int d = std::abs(a[static_cast<size_t>(y) * kept.stride() + x] -
                             b[static_cast<size_t>(y) * cairo_image_surface_get_stride(whole) + x]);
      if (d == 0) continue;
      ++off.bytes;
      off.worst = std::max(off.worst, d);
      off.x0 = std::min(off.x0, x / 4), off.x1 = std::max(off.x1, x / 4);
      off.y0 = std::min(off.y0, y), off.y1 = std::max(off.y1, y);
    }
  return off;
}

std::string describe(const Off& off) {
  return std::to_string(off.bytes) + " bytes off a whole repaint, by up to " + std::to_string(off.worst) + " in " +
         std::to_string(off.x0) + "," + std::to_string(off.y0) + " to " + std::to_string(off.x1) + "," +
         std::to_string(off.y1);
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
// each stage runs and the pauses that make pictures between the frames,
// and once a stage the window uncovered (the stage repainted in bands).
// Also with every pause out of time at once, as on a busy machine: each
// makes one piece of the still art's picture, the frames between them
// going on without it.
TEST(LayerCacheGame, EveryDamageTrackedFrameEqualsAWholeRepaint) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  const std::optional<std::chrono::steady_clock::time_point> untimed, past{std::chrono::steady_clock::time_point{}};
  for (const auto& [scale, deadline] : {std::pair{1, untimed}, std::pair{2, untimed}, std::pair{2, past}}) {
    rt::Runtime runtime(lib.value(), classes, rt::Services{});
    runtime.start();
    const int w = 800 * scale, h = 600 * scale;
    platform::StageSurface kept;
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    size_t frames = 0, mostLayers = 0;
    auto check = [&](const std::string& where) {
      if (!kept.paint(runtime, w, h)) return;
      ++frames;
      const Off off = offWhole(kept, runtime, whole);
      EXPECT_EQ(off.bytes, 0) << where << " at " << scale << "x" << (deadline ? ", pauses cut short" : "") << ": "
                              << describe(off);
      kept.prepare(runtime, platform::StageSurface::kPrepareMs, deadline);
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
        if (t == 3) kept.invalidate();
        check("stage " + std::to_string(f) + ", tick " + std::to_string(t));
        if (testing::Test::HasFailure()) break;
      }
    }
    cairo_surface_destroy(whole);
    EXPECT_GT(frames, 30u);
    EXPECT_GT(mostLayers, 10u) << "frames drawn with pictures at " << scale << "x";
  }
}

// A whole makeover as a player plays it, strokes of the brush over every
// zone included, shown the way the window shows it at 1x and 2x: every
// frame repaints only what changed since the last, with the pictures the
// pauses between the frames made, and must show, byte for byte, what a
// whole repaint does.
class PlayedMakeover : public testing::TestWithParam<int> {};

TEST_P(PlayedMakeover, EveryFrameMatchesAWholeRepaint) {
  const int scale = GetParam();
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  makeover_test::Flow f{d};
  f.openModel(1);
  platform::StageSurface kept;
  cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800 * scale, 600 * scale);
  size_t frames = 0, mostLayers = 0, offFrames = 0;
  Off worst;
  std::string where = "the model screen", worstWhere;
  d.everyFrame([&] {
    if (!kept.paint(d.runtime(), 800 * scale, 600 * scale)) return;
    ++frames;
    const Off off = offWhole(kept, d.runtime(), whole);
    if (off.bytes > 0) ++offFrames;
    if (off.worst > worst.worst) worst = off, worstWhere = where + ", frame " + std::to_string(f.frame());
    kept.prepare(d.runtime(), platform::StageSurface::kPrepareMs, std::nullopt);
    mostLayers = std::max(mostLayers, kept.layers().layers());
  });
  d.ticks(1);
  where = "the tap chain";
  f.playChain(makeover_test::Chain::Sixteen);
  ASSERT_TRUE(f.untilFrame(2, 3000));
  f.tapEl("Next_btn");
  int trailed = 0;
  for (int stage = 3; stage <= 7; ++stage) {
    where = "brush stage " + std::to_string(stage);
    const std::string n = std::to_string(stage - 2);
    f.tapEl("pan_brust" + n);
    auto brush = f.el("mcBrush_Move" + n);
    ASSERT_TRUE(brush && brush->visible());
    // Strokes back and forth over the least painted zone shown, lifted now
    // and then, as a player paints.
    for (int k = 0; brush->visible() && k < 2000; ++k) {
      std::shared_ptr<rt::Clip> zone;
      for (const char* z : {"hit1", "hit2", "hit3"}) {
        auto c = f.el(z);
        if (c && c->visible() && (!zone || c->currentFrame() < zone->currentFrame())) zone = c;
      }
      ASSERT_TRUE(zone);
      const rt::Rect b = zone->stageBounds();
      d.move((b.left + b.right) / 2 + b.width() * 0.4 * std::sin(k * 0.37),
             (b.top + b.bottom) / 2 + b.height() * 0.35 * std::sin(k * 0.13));
      if (k % 40 == 39) {
        d.release();
        d.press();
      }
      trailed += zone->trail() != nullptr;
      d.ticks(1);
    }
    ASSERT_TRUE(f.untilFrame(stage + 1)) << where << " never ended";
  }
  EXPECT_GT(trailed, 500) << "frames with paint under the brush's trail";
  where = "the sticker stage";
  f.tapEl("Next_btn");
  const rt::Point item = d.centre(f.at("b_mc1"));
  d.move(item.x, item.y);
  d.press();
  for (int k = 1; k <= 10; ++k) {
    d.move(item.x + (500 - item.x) * k / 10, item.y + (300 - item.y) * k / 10);
    d.ticks(1);
  }
  d.release();
  d.ticks(10);
  where = "the finish stage";
  f.tapEl("Next_btn");
  ASSERT_EQ(f.frame(), 10);
  d.ticks(10);
  d.everyFrame({});
  cairo_surface_destroy(whole);
  EXPECT_GT(frames, 600u);
  EXPECT_GT(mostLayers, 10u) << "frames drawn with pictures";
  EXPECT_EQ(offFrames, 0u) << offFrames << " of " << frames << " frames off; the worst at " << worstWhere << ": "
                           << describe(worst);
}

INSTANTIATE_TEST_SUITE_P(AtScale, PlayedMakeover, testing::Values(1, 2));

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
// game without that word: new screens and stages drawn in large part from
// pictures made ahead, whose frame still equals a whole repaint byte for
// byte, within the room kept for them.
TEST(LayerCacheGame, AnExpectedChangeIsDrawnFromPicturesMadeAhead) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  const int w = 800, h = 600;
  struct Change {
    const char* what;
    std::function<void(rt::Runtime&)> before, change;
  };
  auto stage = [](rt::Runtime& runtime, int f) {
    auto screen = std::dynamic_pointer_cast<rt::Clip>(runtime.root()->element<rt::Clip>("container")->childAt(0));
    screen->element<rt::Clip>("mcCheese")->gotoAndStop(f);
  };
  const Change changes[] = {
      {"the title to the model choice", [](rt::Runtime&) {},
       [](rt::Runtime& runtime) { Main::of(runtime).loadScreen("GamePlay"); }},
      {"the sticker stage to the finish stage",
       [&](rt::Runtime& runtime) {
         Main::of(runtime).loadScreen("Player_Mask_1");
         stage(runtime, 9);
       },
       [&](rt::Runtime& runtime) { stage(runtime, 10); }},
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

