#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/FeelOverlay.h"

namespace {

using platform::FeelOverlay;

constexpr int kW = 64, kH = 48;

struct Picture {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  explicit Picture(double r, double g, double b) { fill(r, g, b); }
  ~Picture() { cairo_surface_destroy(s); }
  void fill(double r, double g, double b) {
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  // Red and blue of a pixel, 0..255.
  std::pair<int, int> at(int x, int y) {
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>(p & 0xff)};
  }
  void compose(FeelOverlay& o, double now) {
    cairo_t* cr = cairo_create(s);
    o.compose(cr, now);
    cairo_destroy(cr);
  }
};

// Frames between two scenes show both: the old picture fades out over the
// new one, which is all that shows once the blend is over; the reduced
// motion's fade is quicker. The game's picture underneath is never touched.
TEST(FeelOverlay, FramesBetweenTwoScenesMixThem) {
  for (const auto motion : {FeelOverlay::Motion::Full, FeelOverlay::Motion::Reduced}) {
    SCOPED_TRACE(motion == FeelOverlay::Motion::Full ? "full" : "reduced");
    FeelOverlay o(motion);
    const double length = motion == FeelOverlay::Motion::Full ? FeelOverlay::kBlendMs : FeelOverlay::kReducedBlendMs;
    Picture old(1, 0, 0), now(0, 0, 1);
    o.sceneChanged(old.s, 1000);
    o.sceneChanged(now.s, 1000);  // a second change in the same frame keeps the first picture
    EXPECT_TRUE(o.active(1000));
    std::vector<int> reds;
    for (const double f : {0.0, 0.25, 0.5, 0.75}) {
      now.fill(0, 0, 1);
      const auto areas = o.areas(1000 + f * length, kW, kH);
      ASSERT_FALSE(areas.empty());
      EXPECT_EQ(areas.back().w, kW) << "a blend shows the whole picture again";
      now.compose(o, 1000 + f * length);
      const auto [r, b] = now.at(kW / 2, kH / 2);
      EXPECT_NEAR(r + b, 255, 3) << "a mix of the two";
      reds.push_back(r);
    }
    EXPECT_GT(reds.front(), 250) << "it starts from the old picture";
    for (size_t i = 1; i < reds.size(); ++i) EXPECT_LT(reds[i], reds[i - 1]) << "and gives way to the new";
    EXPECT_GT(reds.back(), 0);
    now.fill(0, 0, 1);
    EXPECT_FALSE(o.areas(1000 + length, kW, kH).empty()) << "the last blended frame is shown away";
    now.compose(o, 1000 + length);
    EXPECT_EQ(now.at(kW / 2, kH / 2), std::make_pair(0, 255));
    EXPECT_TRUE(o.areas(1000 + length + 16, kW, kH).empty());
    EXPECT_FALSE(o.active(1000 + length + 16));
  }
}

// A press's look is drawn about the finger, only there, for a moment; the
// reduced one stays within a small dot.
TEST(FeelOverlay, APressShowsALookWhereTheFingerLandedForAMoment) {
  for (const auto motion : {FeelOverlay::Motion::Full, FeelOverlay::Motion::Reduced}) {
    SCOPED_TRACE(motion == FeelOverlay::Motion::Full ? "full" : "reduced");
    FeelOverlay o(motion);
    const double length = motion == FeelOverlay::Motion::Full ? FeelOverlay::kBurstMs : FeelOverlay::kReducedBurstMs;
    Picture p(0, 0, 0);
    o.answered({20, 20}, 0.5, rt::AnswerKind::Press, 0);
    const auto areas = o.areas(length / 3, kW, kH);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_LE(areas[0].x + areas[0].w, 20 + 27);
    EXPECT_LE(areas[0].y + areas[0].h, 20 + 27);
    p.compose(o, length / 3);
    int lit = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto [r, b] = p.at(x, y);
        if (r + b == 0) continue;
        ++lit;
        const bool in =
            x >= areas[0].x && x < areas[0].x + areas[0].w && y >= areas[0].y && y < areas[0].y + areas[0].h;
        if (!in) ++outside;
        if (motion == FeelOverlay::Motion::Reduced) {
          EXPECT_LE(std::hypot(x - 20, y - 20), 8.5);
        }
      }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(o.areas(length, kW, kH).size(), 1u) << "taken off the glass once over";
    EXPECT_TRUE(o.areas(length + 16, kW, kH).empty());
  }
}

}  // namespace
