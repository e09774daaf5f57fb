#include "render/FeelOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Quick at first, settling at the end.
double easeOut(double t) {
  const double u = 1 - std::clamp(t, 0.0, 1.0);
  return 1 - u * u * u;
}
double smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The look's reach from the finger, in stage pixels: the ring's end and
// the sparks' end with their size.
constexpr double kReach = 50;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kRose{1.0, 0.36, 0.54};
constexpr Rgb kSun{1.0, 0.82, 0.25};
constexpr Rgb kViolet{0.49, 0.36, 1.0};
constexpr Rgb kWhite{1.0, 1.0, 1.0};
constexpr Rgb kPlum{0.76, 0.09, 0.36};

}  // namespace

FeelOverlay::~FeelOverlay() {
  if (old_) cairo_surface_destroy(old_);
}

void FeelOverlay::sceneChanged(cairo_surface_t* picture, double nowMs) {
  if (!picture || nowMs == blendStartMs_) return;
  const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  if (w <= 0 || h <= 0) return;
  if (old_ && (cairo_image_surface_get_width(old_) != w || cairo_image_surface_get_height(old_) != h)) {
    cairo_surface_destroy(old_);
    old_ = nullptr;
  }
  // Opaque ARGB: painting it with an alpha has a quick path that RGB has not.
  if (!old_) old_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(picture);
  cairo_t* cr = cairo_create(old_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (cairo_surface_status(old_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(old_);
    old_ = nullptr;
    return;
  }
  blendStartMs_ = nowMs;
}

void FeelOverlay::answered(rt::Point at, double scale, rt::AnswerKind kind, double nowMs) {
  looks_.push_back({at, scale, kind, nowMs});
}

bool FeelOverlay::active(double nowMs) const {
  if (!lastAreas_.empty()) return true;
  if (old_ && nowMs - blendStartMs_ < blendMs()) return true;
  return std::any_of(looks_.begin(), looks_.end(), [&](const Look& l) { return nowMs - l.startMs < burstMs(); });
}

FeelOverlay::Area FeelOverlay::bounds(const Look& look, int w, int h) const {
  const double r = kReach * look.scale + 2;
  const int left = std::max(0, static_cast<int>(std::floor(look.at.x - r)));
  const int top = std::max(0, static_cast<int>(std::floor(look.at.y - r)));
  const int right = std::min(w, static_cast<int>(std::ceil(look.at.x + r)));
  const int bottom = std::min(h, static_cast<int>(std::ceil(look.at.y + r)));
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

std::vector<FeelOverlay::Area> FeelOverlay::areas(double nowMs, int w, int h) {
  std::erase_if(looks_, [&](const Look& l) { return nowMs - l.startMs >= burstMs(); });
  std::vector<Area> now;
  const bool blending = old_ && nowMs - blendStartMs_ < blendMs();
  if (blending) {
    now.push_back({0, 0, w, h});
  } else {
    for (const Look& l : looks_)
      if (Area a = bounds(l, w, h); a.w > 0 && a.h > 0) now.push_back(a);
  }
  if (!blending && old_) {
    // Over: the old picture is let go, and its last frame is shown away.
    cairo_surface_destroy(old_);
    old_ = nullptr;
  }
  std::vector<Area> out = lastAreas_;
  out.insert(out.end(), now.begin(), now.end());
  lastAreas_ = std::move(now);
  return out;
}

void FeelOverlay::drawLook(cairo_t* cr, const Look& look, double t) const {
  const double s = look.scale, fade = 1 - t;
  const auto colour = [&](Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); };
  if (motion_ == Motion::Reduced) {
    // Small and still: a soft dot that fades where the finger is.
    colour(look.kind == rt::AnswerKind::Drop ? kViolet : kRose, 0.4 * fade);
    cairo_arc(cr, look.at.x, look.at.y, 14 * s, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    return;
  }
  const double e = easeOut(t);
  const bool drop = look.kind == rt::AnswerKind::Drop;
  // A ring that opens from the finger, white on a soft edge of its colour
  // so it reads on any art, a rose button included...
  const double radius = (drop ? 18 + 22 * e : 10 + 30 * e) * s, width = (drop ? 5 : 4) * s * fade + 0.5;
  cairo_new_path(cr);
  cairo_arc(cr, look.at.x, look.at.y, radius, 0, 2 * std::numbers::pi);
  colour(drop ? kViolet : kPlum, 0.35 * fade);
  cairo_set_line_width(cr, width + 3 * s);
  cairo_stroke_preserve(cr);
  colour(kWhite, 0.95 * fade);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  if (drop) return;
  // ...and sparks thrown out of it.
  for (int k = 0; k < 8; ++k) {
    const double a = k * std::numbers::pi / 4 + std::numbers::pi / 8;
    const double d = (8 + 36 * e) * s;
    colour(k % 2 ? kRose : kSun, fade);
    cairo_new_path(cr);
    cairo_arc(cr, look.at.x + d * std::cos(a), look.at.y + d * std::sin(a), 3.5 * s * fade + 0.5, 0,
              2 * std::numbers::pi);
    cairo_fill(cr);
  }
}

void FeelOverlay::compose(cairo_t* cr, double nowMs) {
  cairo_save(cr);
  if (old_ && nowMs - blendStartMs_ < blendMs()) {
    const double t = (nowMs - blendStartMs_) / blendMs();
    const double w = cairo_image_surface_get_width(old_), h = cairo_image_surface_get_height(old_);
    cairo_save(cr);
    if (motion_ == Motion::Full) {
      // The old scene eases back a little as it goes, so the change reads
      // as one scene leaving, not a flicker.
      const double grow = 1 + 0.04 * smooth(t);
      cairo_translate(cr, w / 2, h / 2);
      cairo_scale(cr, grow, grow);
      cairo_translate(cr, -w / 2, -h / 2);
    }
    cairo_set_source_surface(cr, old_, 0, 0);
    // A picture the size of the window, every frame for a moment: an opaque
    // ARGB copy and the nearest pixel take pixman's quick paths (about 2 ms
    // at 1600 x 1200 against 12 ms filtered from RGB), and at a few percent
    // of growth, fading out, the two look alike.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    cairo_paint_with_alpha(cr, 1 - smooth(t));
    cairo_restore(cr);
  }
  for (const Look& l : looks_) {
    const double t = (nowMs - l.startMs) / burstMs();
    if (t >= 0 && t < 1) drawLook(cr, l, t);
  }
  cairo_restore(cr);
}

}  // namespace platform
