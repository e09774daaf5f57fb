/*
 * Draws small scenes through the cairo renderer and painter and checks the resulting pixels
 * against values worked out by hand. RenderTest builds shapes on a fixture runtime and sends them
 * through CairoBitmapRenderer, which returns a bitmap; the CairoPainter tests skip the scene and
 * paint straight onto a Canvas. The cache tests compare cached drawing with uncached, or change a
 * path between two draws, to check that stored outlines neither alter the picture nor outlive
 * their path. Colours are judged over an opaque white ground, with a tolerance only where blending
 * or gradients round.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "render/CairoBitmapRenderer.h"
#include "render/CairoPainter.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "support/FixtureRuntime.h"

namespace {

using platform::CairoBitmapRenderer;
using platform::CairoPainter;

struct Rgb {
  int r, g, b;
};

constexpr rt::Color kRed{1, 0, 0, 1};
constexpr rt::Color kBlue{0, 0, 1, 1};

rt::Path rect(double x, double y, double w, double h) {
  rt::Path p;
  p.addRect(rt::Rect::ltrb(x, y, x + w, y + h));
  return p;
}

// A small off-screen surface driven through the painter directly.
class Canvas {
 public:
  // The white paint makes the surface opaque, so ordinary drawing over it leaves alpha at 255 and
  // at() reads true colours, although ARGB32 stores them premultiplied.
  Canvas(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
  }
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  cairo_t* cr() const { return cr_; }
  Rgb at(int x, int y) {
    // Cairo may hold drawing back, so pixels are read only after a flush. ARGB32 is one
    // native-endian 32-bit word per pixel, so shifts find the channels on either byte order. The
    // stride counts bytes, which is why the row is located before the cast.
    cairo_surface_flush(surface_);
    const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
  bool ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

 private:
  // Must stay ahead of cr_: members are initialised in declaration order, and cr_ is created from
  // this surface.
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void expectNear(Rgb got, Rgb want, int tol, const char* where) {
  EXPECT_NEAR(got.r, want.r, tol) << where;
  EXPECT_NEAR(got.g, want.g, tol) << where;
  EXPECT_NEAR(got.b, want.b, tol) << where;
}

// Bitmap pixels are separate bytes in red, green, blue, alpha order, unlike the packed words
// Canvas reads.
Rgb rgbAt(const rt::Bitmap& b, int x, int y) {
  const auto* p = b.pixel(x, y);
  EXPECT_EQ(p[3], 255) << "every exported pixel is opaque";
  return {p[0], p[1], p[2]};
}

// The runtime a Shape belongs to: an empty scene from the fixture library.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = testsupport::fixtureRuntime(classes_);
    // A fatal failure in SetUp keeps the test body from running with a null runtime.
    ASSERT_TRUE(runtime_);
  }
  std::shared_ptr<rt::Shape> shape(std::vector<rt::GraphicItem> items) {
    return std::make_shared<rt::Shape>(runtime_.get(), std::make_shared<const rt::Graphic>(std::move(items)));
  }
  // Declared before runtime_, which is set up with it, so that it is destroyed after the runtime.
  rt::ClassRegistry classes_;
  std::unique_ptr<rt::Runtime> runtime_;
};

rt::GraphicItem filled(rt::Path p, rt::Paint paint) {
  rt::GraphicItem it;
  it.path = std::move(p);
  it.fill = std::move(paint);
  return it;
}

TEST_F(RenderTest, FilledRectLandsWhereItShouldAtEachScale) {
  auto node = shape({filled(rect(4, 6, 10, 5), kRed)});
  struct Case {
    double scale;
    int w, h;
  };
  for (const Case c : {Case{1, 20, 20}, Case{2, 40, 40}, Case{3, 60, 60}}) {
    CairoBitmapRenderer renderer;
    const rt::Bitmap b = renderer.render(*node, c.w, c.h, c.scale);
    ASSERT_EQ(b.width, c.w);
    ASSERT_EQ(b.height, c.h);
    // Maps scene units to a pixel index, rounding down. The rectangle spans x 4 to 14, so at scale
    // 3 it covers columns 12 to 41; px(4.5) is 13 and px(13.5) is 40, both inside, while px(3) is
    // 9 and px(15) is 45, both outside.
    const auto px = [&](double x) { return static_cast<int>(x * c.scale); };
    SCOPED_TRACE(c.scale);
    expectNear(rgbAt(b, px(4.5), px(6.5)), {255, 0, 0}, 0, "inside, top-left corner");
    expectNear(rgbAt(b, px(13.5), px(10.5)), {255, 0, 0}, 0, "inside, bottom-right corner");
    expectNear(rgbAt(b, px(3), px(8)), {255, 255, 255}, 0, "left of it");
    expectNear(rgbAt(b, px(8), px(12)), {255, 255, 255}, 0, "below it");
    expectNear(rgbAt(b, px(15), px(8)), {255, 255, 255}, 0, "right of it");
  }
}

TEST_F(RenderTest, ContentOutsideTheBitmapIsCutAndSizesCairoCannotMakeGiveNothing) {
  // The square runs from -10 to 5 on both axes, so pixels 0 to 4 are covered and pixel 6 is clear
  // of its edge.
  auto node = shape({filled(rect(-10, -10, 15, 15), kBlue)});
  CairoBitmapRenderer renderer;
  const rt::Bitmap b = renderer.render(*node, 8, 8, 1);
  expectNear(rgbAt(b, 0, 0), {0, 0, 255}, 0, "the part inside the origin");
  expectNear(rgbAt(b, 6, 6), {255, 255, 255}, 0, "beyond the art");
  // A zero side, a negative side, and a width above the 32767 pixels a cairo image surface can
  // have.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{40000, 2}}) {
    const rt::Bitmap none = renderer.render(*node, w, h, 1);
    EXPECT_TRUE(none.rgba.empty()) << w << "x" << h;
  }
}

TEST_F(RenderTest, GradientsRunFromTheirFirstStopToTheirLast) {
  // Pixels are sampled at their centres, so none sits exactly on a stop: column 50 is at 50.5 of
  // 100, giving about 126 red and 129 blue. The tolerances absorb that offset.
  rt::LinearGradient lin{{0, 0}, {100, 0}, {{0, kRed}, {1, kBlue}}};
  rt::RadialGradient rad{{50, 50}, 50, {{0, {1, 1, 0, 1}}, {1, {0, 0.5, 0, 1}}}};
  CairoBitmapRenderer renderer;
  const rt::Bitmap lb = renderer.render(*shape({filled(rect(0, 0, 100, 10), lin)}), 100, 10, 1);
  expectNear(rgbAt(lb, 0, 5), {255, 0, 0}, 4, "linear start");
  expectNear(rgbAt(lb, 99, 5), {0, 0, 255}, 4, "linear end");
  expectNear(rgbAt(lb, 50, 5), {128, 0, 128}, 4, "linear middle");
  const rt::Bitmap rb = renderer.render(*shape({filled(rect(0, 0, 100, 100), rad)}), 100, 100, 1);
  expectNear(rgbAt(rb, 50, 50), {255, 255, 0}, 6, "radial centre");
  expectNear(rgbAt(rb, 99, 50), {0, 128, 0}, 6, "radial rim");
  // The centre of pixel (1, 1) is about 69 units from the gradient's centre, well past the radius
  // of 50.
  expectNear(rgbAt(rb, 1, 1), {0, 128, 0}, 1, "past the rim keeps the last colour");
}

TEST_F(RenderTest, NodeAlphaBlendsOverWhiteAndHiddenNodesVanish) {
  auto root = runtime_->root();
  auto a = shape({filled(rect(0, 0, 10, 10), kRed)});
  auto b = shape({filled(rect(10, 0, 10, 10), kRed)});
  a->setAlpha(0.5);
  b->setVisible(false);
  root->addChild(a);
  root->addChild(b);
  CairoBitmapRenderer renderer;
  const rt::Bitmap bm = renderer.render(*root, 20, 10, 1);
  // Half of red over white leaves red at 255 and brings green and blue to 127.5, so rounding
  // either way must pass.
  expectNear(rgbAt(bm, 5, 5), {255, 128, 128}, 1, "half-transparent red over white");
  expectNear(rgbAt(bm, 15, 5), {255, 255, 255}, 0, "hidden");
}

TEST(CairoPainter, ClipCutsUntilRestore) {
  Canvas c(20, 20);
  CairoPainter p(c.cr());
  p.save();
  p.clip(rect(0, 0, 10, 20));
  // The fill asks for twice the clip's width, so column 15 stays white only if the clip works. The
  // blue fill after restore then covers that column in other rows.
  p.fill(rect(0, 0, 20, 10), kRed, rt::FillRule::NonZero);
  p.restore();
  p.fill(rect(0, 10, 20, 10), kBlue, rt::FillRule::NonZero);
  expectNear(c.at(5, 5), {255, 0, 0}, 0, "inside the clip");
  expectNear(c.at(15, 5), {255, 255, 255}, 0, "cut by the clip");
  expectNear(c.at(15, 15), {0, 0, 255}, 0, "after restore nothing is cut");
}

TEST(CairoPainter, AlphaMultipliesAndRestoreUndoesIt) {
  Canvas c(30, 10);
  CairoPainter p(c.cr());
  p.save();
  p.multiplyAlpha(0.5);
  p.fill(rect(0, 0, 10, 10), kRed, rt::FillRule::NonZero);
  p.save();
  // Nested alphas multiply: 0.5 * 0.5 is 0.25, which leaves green and blue at 255 * 0.75, about
  // 191.
  p.multiplyAlpha(0.5);
  p.fill(rect(10, 0, 10, 10), kRed, rt::FillRule::NonZero);
  p.restore();
  p.restore();
  // Had either restore left an alpha behind, this colour's own 0.5 would be halved again and the
  // pixel would come out lighter than 128.
  p.fill(rect(20, 0, 10, 10), rt::Color{1, 0, 0, 0.5}, rt::FillRule::NonZero);
  expectNear(c.at(5, 5), {255, 128, 128}, 1, "0.5");
  expectNear(c.at(15, 5), {255, 191, 191}, 1, "0.5 * 0.5");
  expectNear(c.at(25, 5), {255, 128, 128}, 1, "colour alpha alone after restore");
}

TEST(CairoPainter, FillRulesAndStrokeCaps) {
  Canvas c(60, 30);
  CairoPainter p(c.cr());
  rt::Path ring = rect(0, 0, 20, 20);
  // Both rectangles wind the same way, so the hole has winding number 2: non-zero fills it, while
  // even-odd counts two crossings and leaves it empty.
  ring.append(rect(5, 5, 10, 10), rt::Matrix{});
  p.fill(ring, kRed, rt::FillRule::NonZero);
  rt::Path ring2;
  ring2.append(ring, rt::Matrix::translation(30, 0));
  p.fill(ring2, kRed, rt::FillRule::EvenOdd);
  expectNear(c.at(10, 10), {255, 0, 0}, 0, "non-zero fills the hole of a same-direction ring");
  expectNear(c.at(40, 10), {255, 255, 255}, 0, "even-odd leaves it open");
  expectNear(c.at(32, 2), {255, 0, 0}, 0, "even-odd still fills the ring");

  rt::Path line;
  line.moveTo({5, 25});
  line.lineTo({15, 25});
  rt::Path line2;
  line2.append(line, rt::Matrix::translation(30, 0));
  // A width of 4 covers y 23 to 27. The butt line starts at x 5; the square cap adds half the
  // width, so the copy starting at 35 reaches back to 33. Columns 3 and 33 are the same spot on
  // each line, which makes the cap the only difference.
  p.stroke(line, kBlue, rt::StrokeStyle{4, rt::LineCap::Butt, rt::LineJoin::Miter});
  p.stroke(line2, kBlue, rt::StrokeStyle{4, rt::LineCap::Square, rt::LineJoin::Miter});
  expectNear(c.at(10, 24), {0, 0, 255}, 0, "on the line");
  expectNear(c.at(3, 25), {255, 255, 255}, 0, "a butt cap stops at the end");
  expectNear(c.at(33, 25), {0, 0, 255}, 0, "a square cap reaches past it");
  expectNear(c.at(10, 28), {255, 255, 255}, 0, "beyond half the width");
}

TEST(CairoPainter, ACollapsedTransformDrawsNothingAndLeavesTheContextUsable) {
  Canvas c(20, 20);
  CairoPainter p(c.cr());
  p.save();
  // The x scale is 0, so the matrix has no inverse. Cairo puts a context into a lasting error
  // state when given such a matrix, and cairo_restore does not clear it, so one that got through
  // would spoil the later draws and ok().
  p.transform(rt::Matrix::compose(0, 0, 0, 1, 0));
  p.fill(rect(0, 0, 20, 20), kRed, rt::FillRule::NonZero);
  p.transform(rt::Matrix{});
  p.restore();
  p.save();
  // A NaN needs its own case because comparisons with it are false, so a plain test for a zero
  // determinant would let it pass.
  p.transform(rt::Matrix{std::nan(""), 0, 0, 1, 0, 0});
  p.fill(rect(0, 0, 20, 20), kRed, rt::FillRule::NonZero);
  p.restore();
  p.fill(rect(0, 0, 5, 5), kBlue, rt::FillRule::NonZero);
  p.fill(rect(5, 5, 5, 5), rt::RadialGradient{{7, 7}, 0, {{0, kRed}, {1, kBlue}}}, rt::FillRule::NonZero);
  EXPECT_TRUE(c.ok());
  expectNear(c.at(15, 15), {255, 255, 255}, 0, "nothing from the collapsed node");
  expectNear(c.at(2, 2), {0, 0, 255}, 0, "drawing after it still works");
  expectNear(c.at(7, 7), {0, 0, 255}, 0, "a zero-radius gradient shows its last colour");
}

TEST(CairoPainter, CachedGraphicsDrawLikeSeparateCallsUnderAnyTransform) {
  rt::GraphicItem it = filled(rect(2, 2, 8, 4), rt::LinearGradient{{2, 0}, {10, 0}, {{0, kRed}, {1, kBlue}}});
  it.stroke = rt::Color{0, 0.5, 0, 1};
  it.strokeStyle.width = 1.5;
  const rt::Graphic g({it});
  for (const rt::Matrix& m : {rt::Matrix{}, rt::Matrix::compose(10, 2, 1.5, 1.5, 30), rt::Matrix::translation(3, 9)}) {
    // Canvases and cache are new for each matrix, so the size check at the end counts this
    // matrix's entries alone.
    Canvas cached(32, 32), direct(32, 32);
    platform::CairoPathCache cache;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the cache
      CairoPainter p(cached.cr(), &cache);
      p.save();
      p.transform(m);
      p.drawGraphic(g);
      p.restore();
    }
    CairoPainter q(direct.cr());
    // Two passes here as well, because translucent edge pixels darken with each repaint; a single
    // direct pass would not match the doubled cached one.
    for (int pass = 0; pass < 2; ++pass) {
      q.save();
      q.transform(m);
      q.fill(it.path, *it.fill, it.rule);
      q.stroke(it.path, *it.stroke, it.strokeStyle);
      q.restore();
    }
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const Rgb a = cached.at(x, y), b = direct.at(x, y);
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "pixel " << x << "," << y;
      }
    }
    // Fill and stroke in both passes use the same path, so they must share one entry.
    EXPECT_EQ(cache.size(), 1u);
  }
}

// A path rebuilt in place, or a new one in memory an old one left, keeps the
// command count and end points of what was there before; the cache must still
// draw the new geometry.
TEST(CairoPainter, CachedOutlinesFollowThePathNotItsMemory) {
  // Only the apex moves: start point, last point and command count are the same for each apexX, so
  // a cache that compared just those would take one triangle for another.
  auto triangle = [](double apexX) {
    rt::Path p;
    p.moveTo({2, 2});
    p.lineTo({apexX, 28});
    p.lineTo({30, 2});
    p.close();
    return p;
  };
  struct Case {
    const char* name;
    void (*change)(rt::Path&, const rt::Path&);
  };
  const Case cases[] = {
      {"assigned over", [](rt::Path& slot, const rt::Path& next) { slot = next; }},
      {"moved over", [](rt::Path& slot, const rt::Path& next) { slot = rt::Path(next); }},
      {"destroyed and rebuilt in place",
       [](rt::Path& slot, const rt::Path& next) {
         // Ends the old path's life and builds the new one at the same address, so the address
         // alone cannot tell them apart.
         std::destroy_at(&slot);
         std::construct_at(&slot, next);
       }},
  };
  for (const auto& c : cases) {
    platform::CairoPathCache cache;
    rt::Path slot = triangle(4);
    auto draw = [&](Canvas& canvas) {
      cairo_new_path(canvas.cr());
      cache.append(canvas.cr(), slot);
      cairo_set_source_rgb(canvas.cr(), 1, 0, 0);
      cairo_fill(canvas.cr());
    };
    {
      // The first draw only fills the cache. It has a canvas of its own so that its red does not
      // show in the one checked below.
      Canvas canvas(32, 32);
      draw(canvas);
    }
    // Around row 24 the first triangle spans roughly x 4 to 7 and the second 25 to 28, so pixels 5
    // and 26 tell which outline was drawn.
    c.change(slot, triangle(28));
    Canvas canvas(32, 32);
    draw(canvas);
    // Only the second triangle covers the bottom right; only the first the bottom left.
    expectNear(canvas.at(26, 24), {255, 0, 0}, 0, c.name);
    expectNear(canvas.at(5, 24), {255, 255, 255}, 0, c.name);
  }
}

TEST(CairoPathCache, StaysWithinItsBoundWhenArtIsThrownAway) {
  platform::CairoPathCache cache;
  Canvas canvas(8, 8);
  // Each path is new, as art that code builds every frame is.
  for (int frame = 0; frame < 40; ++frame) {
    // Each frame appends 200 paths of 100 lineTo calls, 800,000 calls over the run.
    for (int i = 0; i < 200; ++i) {
      rt::Path p;
      for (int k = 0; k < 100; ++k) p.lineTo({double(k % 7), double(i % 5)});
      cairo_new_path(canvas.cr());
      cache.append(canvas.cr(), p);
    }
    cache.endFrame();
    // The bound is checked after endFrame, so the test makes no demand on the count in the middle
    // of a frame.
    ASSERT_LE(cache.storedPoints(), platform::CairoPathCache::kMaxPoints);
  }
  // Without this, a cache that kept nothing at all would pass.
  EXPECT_GT(cache.size(), 0u);
}

}  // namespace
