/*
 * Compares platform::fillRadial with cairo's own radial gradients. Each case is a gradient, an
 * alpha and a matrix; draw() fills the same ellipse over the same ground by either route, and the
 * tests compare the raw bytes. One test allows small rounding differences from cairo, one demands
 * that painting in bands changes no byte, and the last checks that a refused fill leaves both
 * surface and path untouched.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/RadialFill.h"

namespace {

constexpr int kW = 240, kH = 200;

struct Picture {
  // Initialised before the constructor body runs, which already draws on it. Rows are exactly kW *
  // 4 bytes, so the tests can walk the data as one block.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  Picture() {
    // Something under the gradient, so its blending shows too.
    cairo_t* c = cairo_create(surface);
    cairo_set_source_rgb(c, 0.2, 0.5, 0.3);
    cairo_paint(c);
    cairo_destroy(c);
  }
  ~Picture() { cairo_surface_destroy(surface); }
  const unsigned char* data() {
    cairo_surface_flush(surface);
    return cairo_image_surface_get_data(surface);
  }
};

struct Case {
  std::string what;
  rt::RadialGradient g;
  double alpha;
  cairo_matrix_t m;
};

// The ellipse the gradient fills, and how the two pictures differ.
void outline(cairo_t* c) { cairo_arc(c, 60, 50, 45, 0, 2 * M_PI); }

// Stops go in as listed: cairo orders them by offset and keeps the order of adding for equal
// offsets. The alpha is folded into each stop, matching the separate argument fillRadial takes.
void addStops(cairo_pattern_t* p, const rt::RadialGradient& g, double alpha) {
  for (const auto& s : g.stops)
    cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0), s.color.r, s.color.g, s.color.b,
                                      s.color.a * alpha);
}

void draw(Picture& pic, const Case& k, bool own, const std::function<void(cairo_t*)>& clip = {}) {
  cairo_t* c = cairo_create(pic.surface);
  // Runs before the matrix is set, so a clip is given in device pixels whatever the case's
  // transform.
  if (clip) clip(c);
  cairo_set_matrix(c, &k.m);
  outline(c);
  if (own) {
    ASSERT_TRUE(platform::fillRadial(c, k.g, k.alpha, false)) << k.what;
  } else {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(k.g.center.x, k.g.center.y, 0, k.g.center.x, k.g.center.y, k.g.radius);
    addStops(p, k.g, k.alpha);
    cairo_set_source(c, p);
    // The context holds its own reference to the pattern, so ours can go before the fill.
    cairo_pattern_destroy(p);
    cairo_fill(c);
  }
  // cairo_fill clears the path, and fillRadial must do the same when it succeeds.
  EXPECT_FALSE(cairo_has_current_point(c)) << "the path is used up";
  cairo_destroy(c);
}

std::vector<Case> cases() {
  cairo_matrix_t twice, turned, shifted;
  cairo_matrix_init_scale(&twice, 2, 2);
  cairo_matrix_init_rotate(&turned, 0.6);
  cairo_matrix_scale(&turned, 1.7, 1.2);
  // Each call applies ahead of the earlier ones: a point is shifted, then stretched, then turned.
  cairo_matrix_translate(&turned, 40, -20);
  // The fractions put the centre off the pixel grid.
  cairo_matrix_init_translate(&shifted, 20.37, 30.81);
  // In the third case below, these blend from white at 0.2 to rose at 0.7, jump there to blue,
  // then fade to clear at 1.
  const rt::Color white{1, 0.95, 0.9, 1}, rose{1, 0.4, 0.6, 0.2}, clear{0.3, 0.2, 0.9, 0};
  return {
      {"a soft glow at 2x", {{60, 50}, 45, {{0, white}, {1, rose}}}, 1, twice},
      {"faded, turned and stretched", {{60, 50}, 40, {{0, white}, {1, clear}}}, 0.6, turned},
      {"three stops, two at one offset, out of order",
       {{60, 50}, 50, {{0.7, rose}, {0.2, white}, {0.7, {0.1, 0.1, 0.8, 1}}, {1, clear}}},
       1,
       shifted},
      {"stops inside the ends, padded", {{55, 45}, 30, {{0.3, white}, {0.6, rose}}}, 1, shifted},
  };
}

}  // namespace

// The colours follow cairo's own: a level apart at most, on few pixels.
TEST(RadialFill, MatchesCairosGradientWithinALevel) {
  for (const auto& k : cases()) {
    Picture ours, cairos;
    draw(ours, k, true);
    draw(cairos, k, false);
    const unsigned char *a = ours.data(), *b = cairos.data();
    int worst = 0;
    long differing = 0;
    for (int i = 0; i < kW * kH * 4; ++i) {
      worst = std::max(worst, std::abs(a[i] - b[i]));
      differing += a[i] != b[i];
    }
    EXPECT_LE(worst, 1) << k.what;
    // This counts bytes, not pixels: at most 3840 of 192,000, or 2 percent.
    EXPECT_LE(differing, kW * kH * 4 / 50) << k.what;
  }
}

// A band of rows gets exactly the pixels of one paint: each pixel's colour
// depends on where it is alone.
TEST(RadialFill, BandsOfRowsMakeExactlyOnePaint) {
  for (const auto& k : cases()) {
    Picture whole, banded;
    draw(whole, k, true);
    for (int top = 0; top < kH; top += 37) {
      draw(banded, k, true, [top](cairo_t* c) {
        // The bands start at 0, 37, 74, 111, 148 and 185, the last just 15 rows high. They meet on
        // whole pixels without overlapping, so no row is blended twice.
        cairo_rectangle(c, 0, top, kW, std::min(37, kH - top));
        cairo_clip(c);
      });
    }
    EXPECT_EQ(0, std::memcmp(whole.data(), banded.data(), static_cast<size_t>(kW) * kH * 4)) << k.what;
  }
}

// A gradient with no extent, or a larger area than a fill takes on, is
// left to cairo, with nothing drawn and the path kept.
TEST(RadialFill, LeavesToCairoWhatItDoesNotTakeOn) {
  cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1200, 1200);
  cairo_t* c = cairo_create(big);
  cairo_rectangle(c, 0, 0, 1200, 1200);
  const rt::RadialGradient huge{{600, 600}, 600, {{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 1}}}};
  EXPECT_FALSE(platform::fillRadial(c, huge, 1, false));
  rt::RadialGradient flat = huge;
  flat.radius = 0;
  // This reuses the path the first refusal left in place; the current point checked next shows
  // that it outlasted both calls.
  EXPECT_FALSE(platform::fillRadial(c, flat, 1, false));
  EXPECT_TRUE(cairo_has_current_point(c));
  cairo_destroy(c);
  cairo_surface_flush(big);
  const unsigned char* px = cairo_image_surface_get_data(big);
  // A new image surface starts as all zeros, and both stops are opaque, so any paint would show at
  // least in the alpha bytes.
  EXPECT_TRUE(std::all_of(px, px + 1200 * 1200 * 4, [](unsigned char v) { return v == 0; }));
  cairo_surface_destroy(big);
}
