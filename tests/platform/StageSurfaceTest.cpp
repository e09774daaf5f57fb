#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/StageDamage.h"
#include "render/StageSurface.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "support/FixtureRuntime.h"

namespace {

rt::GraphicPtr blob(rt::Color fill, double w, double h) {
  rt::GraphicItem it;
  it.path.addEllipse({w / 2, h / 2}, w / 2, h / 2);
  it.fill = fill;
  it.stroke = rt::Color{fill.r * 0.6, fill.g * 0.6, fill.b * 0.6, 1};
  it.strokeStyle.width = 3;
  return std::make_shared<const rt::Graphic>(std::vector<rt::GraphicItem>{it});
}

class StageSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { build(); }
  // A fresh runtime with eight outlined blobs, half of them in a group.
  void build() {
    shapes_.clear();
    group_.reset();
    runtime_.reset();
    runtime_ = testsupport::fixtureRuntime(classes_);
    ASSERT_TRUE(runtime_);
    const rt::Color colours[] = {{1, 0.36, 0.54, 1}, {1, 0.7, 0.28, 1}, {0.49, 0.36, 1, 1}, {0.18, 0.77, 0.71, 1}};
    group_ = std::make_shared<rt::Clip>(rt::ClipInit{runtime_.get(), runtime_->library().findClip("Scene")});
    root().addChild(group_);
    for (int i = 0; i < 8; ++i) {
      auto s = std::make_shared<rt::Shape>(runtime_.get(), blob(colours[i % 4], 60 + 10 * i, 50));
      s->setPosition({40.0 + 85 * i, 60.0 + 40 * (i % 3)});
      (i < 4 ? root() : *group_).addChild(s);
      shapes_.push_back(s);
    }
  }
  rt::Clip& root() { return *runtime_->root(); }

  // The incrementally kept picture must equal, byte for byte, a picture
  // painted from scratch: nothing but stale or missing art, or a seam
  // where repainted areas meet, can make them differ. Art drawn from kept
  // layers may differ from its outlines by rounding, where it is not
  // opaque: by a few levels at most, on a small part of the picture.
  void expectSameAsFresh(platform::StageSurface& kept, int w, int h, const std::string& step, bool layers = false) {
    platform::StageSurface fresh;
    fresh.useLayers(false);
    ASSERT_TRUE(fresh.paint(*runtime_, w, h));
    int worst = 0;
    long differing = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = kept.pixels() + y * kept.stride();
      const auto* b = fresh.pixels() + y * fresh.stride();
      for (int x = 0; x < w * 4; ++x) {
        const int d = std::abs(a[x] - b[x]);
        worst = std::max(worst, d);
        differing += d != 0;
      }
    }
    if (layers) {
      EXPECT_LE(worst, 3) << "after " << step << " at " << w << "x" << h << " with layers";
      EXPECT_LE(differing, static_cast<long>(w) * h / 25) << "after " << step << " with layers";
    } else {
      EXPECT_EQ(differing, 0) << "after " << step << " at " << w << "x" << h << ", worst difference " << worst;
    }
  }

  // Whole repaints, each followed by the pause in which the window makes
  // pictures.
  void repaintWhole(platform::StageSurface& surface, int w, int h, int frames) {
    for (int f = 0; f < frames; ++f) {
      surface.invalidate();
      ASSERT_TRUE(surface.paint(*runtime_, w, h));
      surface.prepare(*runtime_, 50);
    }
  }

  rt::ClassRegistry classes_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::shared_ptr<rt::Clip> group_;
  std::vector<std::shared_ptr<rt::Shape>> shapes_;
};

TEST_F(StageSurfaceTest, RepaintingOnlyTheDamageKeepsThePictureExact) {
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps{
      {"a move", [&] { shapes_[0]->setX(shapes_[0]->x() + 37.5); }},
      {"a turn", [&] { shapes_[1]->setRotation(33); }},
      {"a scale", [&] { shapes_[2]->setScaleX(1.7); }},
      {"fading", [&] { shapes_[3]->setAlpha(0.4); }},
      {"hiding", [&] { shapes_[4]->setVisible(false); }},
      {"showing again", [&] { shapes_[4]->setVisible(true); }},
      {"moving a parent",
       [&] {
         group_->setPosition({-30, 45.25});
       }},
      {"fading a parent", [&] { group_->setAlpha(0.5); }},
      {"raising to the top", [&] { root().addChild(shapes_[0]); }},
      {"removing", [&] { group_->removeChild(shapes_[6].get()); }},
      {"adding",
       [&] {
         auto s = std::make_shared<rt::Shape>(runtime_.get(), blob({0.2, 0.2, 0.9, 1}, 90, 90));
         s->setPosition({300, 300});
         group_->addChildAt(s, 0);
       }},
      {"a reveal",
       [&] {
         shapes_[5]->setReveal({rt::RevealMode::Left, 0.3});
       }},
      {"the reveal running",
       [&] {
         shapes_[5]->setReveal({rt::RevealMode::Left, 0.8});
       }},
      // Only the rows between its old edge and its new one are repainted.
      {"a reveal from the top",
       [&] {
         shapes_[2]->setReveal({rt::RevealMode::Down, 0.35});
       }},
      {"the reveal running down",
       [&] {
         shapes_[2]->setReveal({rt::RevealMode::Down, 0.6});
       }},
      {"and on",
       [&] {
         shapes_[2]->setReveal({rt::RevealMode::Down, 0.85});
       }},
      {"a radial reveal on a parent",
       [&] {
         group_->setReveal({rt::RevealMode::Radial, 0.5});
       }},
      {"a child moving under the parent's reveal", [&] { shapes_[7]->setY(shapes_[7]->y() + 120); }},
      {"going off the stage edge",
       [&] {
         shapes_[1]->setPosition({780, 580});
       }},
  };
  for (bool layers : {false, true}) {
    for (auto [w, h] : {std::pair{800, 600}, std::pair{1000, 500}, std::pair{333, 517}}) {
      build();
      platform::StageSurface kept;
      kept.useLayers(layers);
      ASSERT_TRUE(kept.paint(*runtime_, w, h));
      EXPECT_FALSE(kept.paint(*runtime_, w, h)) << "nothing changed, nothing painted";
      for (const auto& step : steps) {
        step.change();
        EXPECT_TRUE(kept.paint(*runtime_, w, h)) << step.what;
        expectSameAsFresh(kept, w, h, step.what, layers);
      }
    }
  }
}

// Stickers with soft gradients and outlines dragged, scaled and turned a
// frame at a time, as a player moves them about: every damage area meets
// others at fractional stage positions, so any seam or stale edge shows.
TEST_F(StageSurfaceTest, ThreeHundredFramesOfDraggingMatchAFreshRepaint) {
  auto sticker = [](int i) {
    rt::GraphicItem body;
    body.path.addEllipse({30, 25}, 30, 25);
    body.fill = rt::RadialGradient{{22, 18}, 40, {{0, {1, 0.96, 0.97, 1}}, {1, {1, 0.36 + 0.05 * i, 0.54, 1}}}};
    body.stroke = rt::Color{0.76, 0.09, 0.36, 1};
    body.strokeStyle.width = 2.5;
    rt::GraphicItem shine;
    shine.path.addRect(rt::Rect::ltrb(12, 8, 40, 16));
    shine.fill = rt::LinearGradient{{12, 8}, {12, 16}, {{0, {1, 1, 1, 0.8}}, {1, {1, 1, 1, 0}}}};
    return std::make_shared<const rt::Graphic>(std::vector<rt::GraphicItem>{body, shine});
  };
  using Stickers = std::vector<std::shared_ptr<rt::Shape>>;
  struct Case {
    const char* what;
    std::function<void(int frame, Stickers&, rt::Clip& root)> step;
  };
  const Case cases[] = {
      {"several at once, picked up in turn",
       [](int f, Stickers& s, rt::Clip& root) {
         const double a = f * 0.1;
         s[0]->setPosition({300 + 110 * std::cos(a) + f * 0.37, 300 + 80 * std::sin(a * 1.3)});
         s[3]->setScaleX(1 + 0.6 * std::sin(a * 0.7));
         s[3]->setScaleY(1 + 0.4 * std::cos(a * 0.9));
         s[7]->setRotation(f * 3.3);
         s[7]->setX(s[7]->x() + 0.173);
         if (f % 50 == 0) root.addChild(s[f / 50]);  // picked up: on top of the others
       }},
      // The still stickers under the dragged one are kept as one picture;
      // one of them moving now and then makes that picture go stale.
      {"one over still ones, which move now and then",
       [](int f, Stickers& s, rt::Clip& root) {
         if (f == 1) root.addChild(s[5]);
         const double a = f * 0.1;
         s[5]->setPosition({320 + 120 * std::cos(a) + f * 0.21, 290 + 70 * std::sin(a * 1.7)});
         s[5]->setRotation(f * 1.7);
         if (f % 40 == 0) s[f / 40]->setY(s[f / 40]->y() + 13.25);
         if (f == 200) s[2]->setVisible(false);
       }},
  };
  for (bool layers : {false, true}) {
    for (const Case& c : cases) {
      for (int scale : {1, 2}) {
        build();
        std::vector<std::shared_ptr<rt::Shape>> stickers;
        for (int i = 0; i < 12; ++i) {
          auto s = std::make_shared<rt::Shape>(runtime_.get(), sticker(i));
          s->setPosition({150.0 + 45 * (i % 6), 250.0 + 55 * (i / 6)});
          root().addChild(s);
          stickers.push_back(s);
        }
        const int w = 800 * scale, h = 600 * scale;
        platform::StageSurface kept;
        kept.useLayers(layers);
        ASSERT_TRUE(kept.paint(*runtime_, w, h));
        // What a window shows when it copies only the changed pixels each frame.
        std::vector<unsigned char> shown(kept.pixels(), kept.pixels() + static_cast<size_t>(kept.stride()) * h);
        auto present = [&] {
          for (const auto& r : kept.changed()) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h);
            for (int y = r.y; y < r.y + r.h; ++y) {
              const size_t at = static_cast<size_t>(y) * kept.stride() + static_cast<size_t>(r.x) * 4;
              std::copy_n(kept.pixels() + at, static_cast<size_t>(r.w) * 4,
                          shown.begin() + static_cast<std::ptrdiff_t>(at));
            }
          }
        };
        for (int f = 1; f <= 300; ++f) {
          c.step(f, stickers, root());
          kept.paint(*runtime_, w, h);
          present();
          // The window's pause, where the still stickers' picture is made.
          kept.prepare(*runtime_, platform::StageSurface::kPrepareMs, std::nullopt);
          if (f % 30 == 0) {
            expectSameAsFresh(kept, w, h, std::string(c.what) + ", frame " + std::to_string(f), layers);
            EXPECT_TRUE(std::equal(shown.begin(), shown.end(), kept.pixels()))
                << "shown picture, " << c.what << ", frame " << f;
          }
        }
      }
    }
  }
}

TEST_F(StageSurfaceTest, DamageCoversOnlyWhatChanged) {
  platform::StageDamage damage;
  const rt::Rect stage = rt::Rect::ltrb(0, 0, 800, 600);
  ASSERT_EQ(damage.update(root(), stage).size(), 1u);
  EXPECT_TRUE(damage.update(root(), stage).empty());
  const rt::Rect before = shapes_[0]->stageBounds();
  shapes_[0]->setX(shapes_[0]->x() + 300);
  const rt::Rect after = shapes_[0]->stageBounds();
  const auto rects = damage.update(root(), stage);
  ASSERT_EQ(rects.size(), 2u) << "where it was and where it is, apart";
  double area = 0;
  for (const auto& r : rects) area += r.width() * r.height();
  EXPECT_LT(area, 2 * (before.width() + 6) * (before.height() + 6));
  for (const auto& r : rects)
    EXPECT_TRUE(r.contains({before.left + 1, before.top + 1}) || r.contains({after.left + 1, after.top + 1}));
  damage.invalidate();
  const auto all = damage.update(root(), stage);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], stage);
}

}  // namespace

namespace {

// Art that costs far more to draw than its picture does to copy: soft
// glows.
rt::GraphicPtr glows() {
  std::vector<rt::GraphicItem> items;
  for (int i = 0; i < 16; ++i) {
    rt::GraphicItem it;
    const rt::Point c{15.0 + 24 * (i % 4), 15.0 + 24 * (i / 4)};
    it.path.addEllipse(c, 14, 14);
    it.fill = rt::RadialGradient{c, 14, {{0, {1, 0.9, 0.95, 1}}, {1, {1, 0.4, 0.6, 0.2}}}};
    items.push_back(std::move(it));
  }
  return std::make_shared<const rt::Graphic>(std::move(items));
}

}  // namespace

// One library graphic placed many times is one picture wherever its
// placements differ by whole device pixels; another sub-pixel phase is
// another picture.
TEST_F(StageSurfaceTest, PlacementsOfOneArtShareALayerAtTheSamePhase) {
  for (auto& s : shapes_) s->setVisible(false);
  const auto art = glows();
  for (int i = 0; i < 6; ++i) {
    auto s = std::make_shared<rt::Shape>(runtime_.get(), art);
    s->setPosition({100.0 + 110 * i, i == 5 ? 400.5 : 400.0});
    root().addChild(s);
  }
  platform::StageSurface surface;
  repaintWhole(surface, 800, 600, 3);
  EXPECT_EQ(surface.layers().layers(), 2u);
  expectSameAsFresh(surface, 800, 600, "six placements", true);
}

// A whole repaint draws new art from its outlines and makes no pictures:
// the pause after the second frame that drew the art makes them, as many
// as fit the time it is given, and the frames after copy them.
TEST_F(StageSurfaceTest, PicturesAreMadeInThePauseAfterTheSecondFrame) {
  for (auto& s : shapes_) s->setVisible(false);
  // One soft glow: costly for its pixels, never for the bands it crosses.
  rt::GraphicItem it;
  it.path.addEllipse({50, 50}, 50, 50);
  it.fill = rt::RadialGradient{{50, 50}, 50, {{0, {1, 0.9, 0.95, 1}}, {1, {1, 0.4, 0.6, 0.2}}}};
  const auto art = std::make_shared<const rt::Graphic>(std::vector<rt::GraphicItem>{it});
  for (int i = 0; i < 6; ++i) {
    auto s = std::make_shared<rt::Shape>(runtime_.get(), art);
    s->setPosition({100.0 + 110 * i + 0.07 * i, 300});  // each at a phase of its own
    root().addChild(s);
  }
  platform::StageSurface surface;
  ASSERT_TRUE(surface.paint(*runtime_, 1600, 1200));
  EXPECT_FALSE(surface.preparing()) << "art seen once";
  EXPECT_FALSE(surface.prepare(*runtime_, 50));
  surface.invalidate();
  ASSERT_TRUE(surface.paint(*runtime_, 1600, 1200));
  EXPECT_EQ(surface.layers().layers(), 0u) << "a large repaint makes none itself";
  ASSERT_TRUE(surface.preparing());
  // Out of time at once: the first picture is still made, the rest wait.
  EXPECT_TRUE(surface.prepare(*runtime_, 1e-6));
  EXPECT_GE(surface.layers().layers(), 1u);
  EXPECT_TRUE(surface.preparing());
  EXPECT_TRUE(surface.prepare(*runtime_, 1000));
  EXPECT_EQ(surface.layers().layers(), 6u);
  EXPECT_FALSE(surface.preparing());
  const auto made = surface.layers().made();
  surface.invalidate();
  ASSERT_TRUE(surface.paint(*runtime_, 1600, 1200));
  EXPECT_EQ(surface.layers().made(), made);
  EXPECT_FALSE(surface.preparing());
  expectSameAsFresh(surface, 1600, 1200, "pictures made in a pause", true);
}

// Art of many items that a new screen's bands would each take in again is
// drawn once into a picture in the very frame it first shows, beside the
// bands; art of a few items is drawn by the bands.
TEST_F(StageSurfaceTest, ANewScreensArtOfManyItemsIsAPictureInItsFirstFrame) {
  for (auto& s : shapes_) s->setVisible(false);
  std::vector<rt::GraphicItem> items;
  for (int i = 0; i < 120; ++i) {
    rt::GraphicItem it;
    it.path.addEllipse({10.0 + 7 * (i % 12), 10.0 + 18 * (i / 12)}, 6, 9);
    it.fill = rt::Color{0.2 + 0.005 * i, 0.4, 0.8, 0.9};
    items.push_back(std::move(it));
  }
  auto many = std::make_shared<rt::Shape>(runtime_.get(), std::make_shared<const rt::Graphic>(std::move(items)));
  many->setPosition({200, 150});
  root().addChild(many);
  auto few = std::make_shared<rt::Shape>(runtime_.get(), blob({1, 0.7, 0.28, 1}, 90, 300));
  few->setPosition({500, 150});
  root().addChild(few);
  platform::StageSurface surface;
  ASSERT_TRUE(surface.paint(*runtime_, 1600, 1200));
  EXPECT_EQ(surface.layers().layers(), 1u);
  expectSameAsFresh(surface, 1600, 1200, "a first frame with a picture made in it", true);
}

// Costly art timed in small repaints, then the whole stage repainted at
// once: the pictures the pauses after it make are made on the painting
// threads, which small repaints never needed before.
TEST_F(StageSurfaceTest, AWholeRepaintAfterSmallOnesMakesItsPicturesOnThreads) {
  for (auto& s : shapes_) s->setVisible(false);
  auto mover = std::make_shared<rt::Shape>(runtime_.get(), glows());
  mover->setPosition({60, 60});
  root().addChild(mover);
  platform::StageSurface surface;
  surface.useLayers(false);
  ASSERT_TRUE(surface.paint(*runtime_, 1600, 1200));
  surface.useLayers(true);
  // Moved by part of a pixel each time: each frame's placement is new art
  // to the cache, timed but not yet worth a picture.
  for (int f = 0; f < 4; ++f) {
    mover->setX(mover->x() + 0.3);
    ASSERT_TRUE(surface.paint(*runtime_, 1600, 1200));
  }
  repaintWhole(surface, 1600, 1200, 3);
  EXPECT_GT(surface.layers().layers(), 0u);
  expectSameAsFresh(surface, 1600, 1200, "a whole repaint after small ones", true);
}
