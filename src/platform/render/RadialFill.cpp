#include "render/RadialFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/PainterState.h"

namespace platform {

namespace {

// Pixels of gradient worked out in one fill, at most: a thread keeps a
// buffer this large (256 KB) once it needed one. A band of the stage at
// 2x is within it.
constexpr double kMostPixels = 64 * 1024;

// A stop as cairo hands it on: 16.16 offset, 16-bit unpremultiplied channels.
struct Stop {
  std::int64_t x;
  float a, r, g, b;  // 0..255
};

std::uint16_t toShort(double v) { return static_cast<std::uint16_t>(v * 65535.0 + 0.5); }

// Between two stops the colour is a straight line in t: each channel is
// base + slope * t, unpremultiplied, 0..1.
struct Segment {
  std::int64_t from, to;  // t in 16.16, [from, to)
  float as, ab, rs, rb, gs, gb, bs, bb;
};

Segment segment(const Stop& l, const Stop& r, std::int64_t from, std::int64_t to, bool flat) {
  Segment s{from, to, 0, 0, 0, 0, 0, 0, 0, 0};
  const float lx = static_cast<float>(l.x) * (1.0f / 65536.0f), rx = static_cast<float>(r.x) * (1.0f / 65536.0f);
  if (flat || std::fabs(rx - lx) < 1e-7f) {
    s.ab = (l.a + r.a) / 510.0f;
    s.rb = (l.r + r.r) / 510.0f;
    s.gb = (l.g + r.g) / 510.0f;
    s.bb = (l.b + r.b) / 510.0f;
    return s;
  }
  const float w = 1.0f / (rx - lx);
  s.ab = (l.a * rx - r.a * lx) * w * (1.0f / 255.0f);
  s.rb = (l.r * rx - r.r * lx) * w * (1.0f / 255.0f);
  s.gb = (l.g * rx - r.g * lx) * w * (1.0f / 255.0f);
  s.bb = (l.b * rx - r.b * lx) * w * (1.0f / 255.0f);
  s.as = (r.a - l.a) * w * (1.0f / 255.0f);
  s.rs = (r.r - l.r) * w * (1.0f / 255.0f);
  s.gs = (r.g - l.g) * w * (1.0f / 255.0f);
  s.bs = (r.b - l.b) * w * (1.0f / 255.0f);
  return s;
}

// The stops' segments, the colour before the first stop and after the
// last held flat, as cairo's default extend pads them.
std::vector<Segment> segments(const rt::RadialGradient& g, double alpha) {
  std::vector<Stop> stops;
  for (const auto& s : g.stops) {
    const auto x = static_cast<std::int64_t>(std::nearbyint(rt::clamp01(s.offset) * 65536.0));
    const Stop stop{
        x, toShort(rt::clamp01(s.color.a) * alpha) * (1.0f / 257.0f), toShort(rt::clamp01(s.color.r)) * (1.0f / 257.0f),
        toShort(rt::clamp01(s.color.g)) * (1.0f / 257.0f), toShort(rt::clamp01(s.color.b)) * (1.0f / 257.0f)};
    // In offset order; a stop at an offset already held goes after it.
    const auto at =
        std::upper_bound(stops.begin(), stops.end(), x, [](std::int64_t v, const Stop& o) { return v < o.x; });
    stops.insert(at, stop);
  }
  std::vector<Segment> out;
  constexpr std::int64_t kLow = INT64_MIN / 4, kHigh = INT64_MAX / 4;
  out.push_back(segment(stops.front(), stops.front(), kLow, stops.front().x, true));
  for (size_t i = 0; i + 1 < stops.size(); ++i)
    if (stops[i + 1].x > stops[i].x) out.push_back(segment(stops[i], stops[i + 1], stops[i].x, stops[i + 1].x, false));
  out.push_back(segment(stops.back(), stops.back(), stops.back().x, kHigh, true));
  return out;
}

[[gnu::always_inline]] inline std::uint32_t pixel(const Segment& s, float t16) {
  const float y = t16 * (1.0f / 65536.0f);
  const float a = s.as * y + s.ab;
  const float r = a * (s.rs * y + s.rb), g = a * (s.gs * y + s.gb), b = a * (s.bs * y + s.bb);
  const auto a8 = static_cast<std::uint8_t>(a * 255.0f + 0.5f), r8 = static_cast<std::uint8_t>(r * 255.0f + 0.5f),
             g8 = static_cast<std::uint8_t>(g * 255.0f + 0.5f), b8 = static_cast<std::uint8_t>(b * 255.0f + 0.5f);
  return (std::uint32_t{a8} << 24) | (std::uint32_t{r8} << 16) | (std::uint32_t{g8} << 8) | b8;
}

// The box of device pixels both the path and the clip reach.
bool deviceBox(cairo_t* cr, int& x, int& y, int& w, int& h) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  double pl, pt, pr, pb, cl, ct, cr2, cb;
  cairo_path_extents(cr, &pl, &pt, &pr, &pb);
  cairo_clip_extents(cr, &cl, &ct, &cr2, &cb);
  cairo_set_matrix(cr, &m);
  const double l = std::max(pl, cl), t = std::max(pt, ct), r = std::min(pr, cr2), b = std::min(pb, cb);
  if (!(l < r && t < b)) {
    w = h = 0;
    return true;
  }
  x = static_cast<int>(std::floor(l)) - 1;
  y = static_cast<int>(std::floor(t)) - 1;
  w = static_cast<int>(std::ceil(r)) + 1 - x;
  h = static_cast<int>(std::ceil(b)) + 1 - y;
  return static_cast<double>(w) * h <= kMostPixels;
}

}  // namespace

bool fillRadial(cairo_t* cr, const rt::RadialGradient& g, double alpha, bool preserve) {
  if (g.stops.empty() || !(g.radius > 0) || !std::isfinite(g.radius) || !std::isfinite(g.center.x) ||
      !std::isfinite(g.center.y))
    return false;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_t inv = ctm;
  if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return false;
  int bx = 0, by = 0, w = 0, h = 0;
  if (!deviceBox(cr, bx, by, w, h)) return false;
  if (w <= 0 || h <= 0) {
    if (!preserve) cairo_new_path(cr);
    return true;
  }

  thread_local std::vector<std::uint32_t> buffer;
  thread_local std::vector<float> ts;
  buffer.resize(static_cast<size_t>(w) * h);
  ts.resize(static_cast<size_t>(w));
  const std::vector<Segment> segs = segments(g, alpha);
  // One ramp between two stops, the usual soft glow: t held to its ends
  // gives the padded colours beyond them, and every pixel takes the same
  // arithmetic, which the compiler does several pixels at a time.
  const bool oneRamp = segs.size() == 3;
  const Segment& ramp = segs[oneRamp ? 1 : 0];
  const auto lo = static_cast<float>(ramp.from), hi = static_cast<float>(ramp.to);
  const auto scale = static_cast<float>(65536.0 / g.radius);
  const auto stepX = static_cast<float>(inv.xx), stepY = static_cast<float>(inv.yx);
  size_t seg = 0;
  for (int row = 0; row < h; ++row) {
    // Pixel centres, as cairo samples its gradients.
    const double dx = bx + 0.5, dy = by + row + 0.5;
    const auto ux = static_cast<float>(inv.xx * dx + inv.xy * dy + inv.x0 - g.center.x);
    const auto uy = static_cast<float>(inv.yx * dx + inv.yy * dy + inv.y0 - g.center.y);
    float* t = ts.data();
    for (int col = 0; col < w; ++col) {
      const float x = ux + static_cast<float>(col) * stepX, y = uy + static_cast<float>(col) * stepY;
      // In 16.16, cut to a whole step as cairo's gradients are; far past
      // the last stop all is one colour.
      t[col] = static_cast<float>(static_cast<std::int32_t>(std::min(std::sqrt(x * x + y * y) * scale, 1e9f)));
    }
    std::uint32_t* out = buffer.data() + static_cast<size_t>(row) * w;
    if (oneRamp) {
      for (int col = 0; col < w; ++col) out[col] = pixel(ramp, std::clamp(t[col], lo, hi));
    } else {
      for (int col = 0; col < w; ++col) {
        const auto t16 = static_cast<std::int64_t>(t[col]);
        while (t16 < segs[seg].from) --seg;
        while (t16 >= segs[seg].to) ++seg;
        out[col] = pixel(segs[seg], t[col]);
      }
    }
  }

  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buffer.data()),
                                                               CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_pattern_t* source = cairo_pattern_create_for_surface(image);
  cairo_matrix_t at;
  cairo_matrix_init_translate(&at, -bx, -by);
  cairo_pattern_set_matrix(source, &at);
  // Set under device space, so the picture lands on whole pixels.
  cairo_identity_matrix(cr);
  cairo_set_source(cr, source);
  cairo_set_matrix(cr, &ctm);
  if (preserve) {
    cairo_fill_preserve(cr);
  } else {
    cairo_fill(cr);
  }
  // Nothing may read the buffer once the next fill writes it.
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_pattern_destroy(source);
  cairo_surface_finish(image);
  cairo_surface_destroy(image);
  return true;
}

}  // namespace platform
