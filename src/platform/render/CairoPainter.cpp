#include "render/CairoPainter.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/Graphic.h"
#include "runtime/Paint.h"

namespace platform {

using rt::clamp01;
using rt::finite;

namespace {

cairo_fill_rule_t cairoRule(rt::FillRule rule) {
  return rule == rt::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_line_cap_t cairoCap(rt::LineCap cap) {
  switch (cap) {
    case rt::LineCap::Butt:
      return CAIRO_LINE_CAP_BUTT;
    case rt::LineCap::Square:
      return CAIRO_LINE_CAP_SQUARE;
    case rt::LineCap::Round:
      break;
  }
  return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t cairoJoin(rt::LineJoin join) {
  switch (join) {
    case rt::LineJoin::Miter:
      return CAIRO_LINE_JOIN_MITER;
    case rt::LineJoin::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    case rt::LineJoin::Round:
      break;
  }
  return CAIRO_LINE_JOIN_ROUND;
}

void addStops(cairo_pattern_t* pattern, const std::vector<rt::GradientStop>& stops, double alpha) {
  for (const auto& s : stops) {
    cairo_pattern_add_color_stop_rgba(pattern, clamp01(s.offset), clamp01(s.color.r), clamp01(s.color.g),
                                      clamp01(s.color.b), clamp01(s.color.a) * alpha);
  }
}

// The part of the device a box of user space covers under m.
struct DeviceBox {
  double left, top, right, bottom;
};

DeviceBox deviceBox(const cairo_matrix_t& m, const rt::Rect& r) {
  DeviceBox out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const rt::Point p : {rt::Point{r.left, r.top}, rt::Point{r.right, r.top}, rt::Point{r.left, r.bottom},
                            rt::Point{r.right, r.bottom}}) {
    const double x = m.xx * p.x + m.xy * p.y + m.x0, y = m.yx * p.x + m.yy * p.y + m.y0;
    out.left = std::min(out.left, x);
    out.top = std::min(out.top, y);
    out.right = std::max(out.right, x);
    out.bottom = std::max(out.bottom, y);
  }
  return out;
}

// How far an item's paint reaches past its outline: half the line, more at
// a miter (the painter's limit is 4) or a square cap's corner.
double strokeReach(const rt::GraphicItem& it) {
  if (!it.stroke || !(it.strokeStyle.width > 0) || !std::isfinite(it.strokeStyle.width)) return 0;
  const double half = it.strokeStyle.width / 2;
  if (it.strokeStyle.join == rt::LineJoin::Miter) return half * 4;
  return it.strokeStyle.cap == rt::LineCap::Square ? half * std::sqrt(2.0) : half;
}

// A picture pays off when drawing the art from its outlines costs this many
// times copying the picture.
constexpr double kWorth = 2;

double nanosSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

double clippedArea(const DeviceBox& b, const platform::LayerCache::Canvas& c) {
  const double w = std::min(b.right, double(c.right)) - std::max(b.left, double(c.left));
  const double h = std::min(b.bottom, double(c.bottom)) - std::max(b.top, double(c.top));
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

CairoPainter::CairoPainter(cairo_t* cr, CairoPathCache* cache) : cr_(cr), cache_(cache ? cache : &ownCache_) {
  assert(cr_);
  cairo_set_miter_limit(cr_, 4);
}

CairoPainter::~CairoPainter() = default;

void CairoPainter::save() {
  states_.save();
  cairo_save(cr_);
}

void CairoPainter::restore() {
  if (states_.restore()) cairo_restore(cr_);
}

void CairoPainter::transform(const rt::Matrix& m) {
  if (!states_.transform(m)) return;
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_transform(cr_, &cm);
}

void CairoPainter::multiplyAlpha(double alpha) { states_.multiplyAlpha(alpha); }

void CairoPainter::appendPath(const rt::Path& path) {
  for (const auto& c : path.commands()) {
    switch (c.op) {
      case rt::Path::Op::Move:
        cairo_move_to(cr_, c.p[0].x, c.p[0].y);
        break;
      case rt::Path::Op::Line:
        cairo_line_to(cr_, c.p[0].x, c.p[0].y);
        break;
      case rt::Path::Op::Cubic:
        cairo_curve_to(cr_, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
        break;
      case rt::Path::Op::Close:
        cairo_close_path(cr_);
        break;
    }
  }
}

void CairoPainter::clip(const rt::Path& path) {
  if (!states_.clip()) return;
  cairo_new_path(cr_);
  appendPath(path);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

bool CairoPainter::setSource(cairo_t* cr, const rt::Paint& paint, double alpha) {
  if (const auto* c = std::get_if<rt::Color>(&paint)) {
    const double a = clamp01(c->a) * alpha;
    if (a <= 0) return false;
    cairo_set_source_rgba(cr, clamp01(c->r), clamp01(c->g), clamp01(c->b), a);
    return true;
  }
  if (const auto* g = std::get_if<rt::LinearGradient>(&paint)) {
    if (g->stops.empty() || !finite(g->from) || !finite(g->to)) return false;
    cairo_pattern_t* p = cairo_pattern_create_linear(g->from.x, g->from.y, g->to.x, g->to.y);
    addStops(p, g->stops, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    return true;
  }
  const auto& g = std::get<rt::RadialGradient>(paint);
  if (g.stops.empty() || !finite(g.center)) return false;
  if (!(g.radius > 0) || !std::isfinite(g.radius)) {
    // A gradient with no extent is its outermost colour everywhere.
    const rt::Color& c = g.stops.back().color;
    const double a = clamp01(c.a) * alpha;
    if (a <= 0) return false;
    cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), a);
    return true;
  }
  cairo_pattern_t* p = cairo_pattern_create_radial(g.center.x, g.center.y, 0, g.center.x, g.center.y, g.radius);
  addStops(p, g.stops, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  return true;
}

void CairoPainter::setStroke(cairo_t* cr, const rt::StrokeStyle& style) {
  cairo_set_line_width(cr, style.width);
  cairo_set_line_cap(cr, cairoCap(style.cap));
  cairo_set_line_join(cr, cairoJoin(style.join));
}

void CairoPainter::fill(const rt::Path& path, const rt::Paint& paint, rt::FillRule rule) {
  if (!drawing() || path.empty() || !setSource(cr_, paint, states_.state().alpha)) return;
  cairo_new_path(cr_);
  appendPath(path);
  cairo_set_fill_rule(cr_, cairoRule(rule));
  cairo_fill(cr_);
}

void CairoPainter::stroke(const rt::Path& path, const rt::Paint& paint, const rt::StrokeStyle& style) {
  if (!drawing() || path.empty() || !(style.width > 0) || !std::isfinite(style.width)) return;
  if (!setSource(cr_, paint, states_.state().alpha)) return;
  cairo_new_path(cr_);
  appendPath(path);
  setStroke(cr_, style);
  cairo_stroke(cr_);
}

void CairoPainter::drawGraphic(const rt::Graphic& g) {
  if (!drawing()) return;
  if (layers_ && states_.state().clips == 0) {
    drawCached(g);
  } else {
    drawItems(cr_, g);
  }
}

void CairoPainter::drawCached(const rt::Graphic& g) {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  const LayerCache::Canvas& canvas = layers_->canvas();
  // The picture's box, relative to the whole part of the translation, so
  // every placement with the same phase finds the same one.
  const double wholeX = std::floor(m.x0), wholeY = std::floor(m.y0);
  cairo_matrix_t rel = m;
  rel.x0 = m.x0 - wholeX;
  rel.y0 = m.y0 - wholeY;
  DeviceBox reach{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& it : g.items()) {
    if (it.path.empty()) continue;
    const DeviceBox b = deviceBox(rel, it.path.bounds().inflated(strokeReach(it)));
    reach = {std::min(reach.left, b.left), std::min(reach.top, b.top), std::max(reach.right, b.right),
             std::max(reach.bottom, b.bottom)};
  }
  if (!(reach.left < reach.right) || !std::isfinite(reach.left + reach.top + reach.right + reach.bottom) ||
      std::abs(wholeX) > 1e6 || std::abs(wholeY) > 1e6 || reach.right - reach.left > 1 << 14 ||
      reach.bottom - reach.top > 1 << 14) {
    drawItems(cr_, g);
    return;
  }
  // A pixel of anti-aliasing each side.
  LayerCache::Layer layer;
  layer.x = static_cast<int>(std::floor(reach.left)) - 1;
  layer.y = static_cast<int>(std::floor(reach.top)) - 1;
  layer.w = static_cast<int>(std::ceil(reach.right)) + 1 - layer.x;
  layer.h = static_cast<int>(std::ceil(reach.bottom)) + 1 - layer.y;
  const int dx = static_cast<int>(wholeX) + layer.x, dy = static_cast<int>(wholeY) + layer.y;
  LayerCache::Key key{g.id(), m.xx, m.yx, m.xy, m.yy, rel.x0, rel.y0, states_.state().alpha, false};
  int left = dx, top = dy, right = dx + layer.w, bottom = dy + layer.h;
  if (right <= canvas.left || left >= canvas.right || bottom <= canvas.top || top >= canvas.bottom) {
    drawItems(cr_, g);
    return;
  }
  if (left < canvas.left || top < canvas.top || right > canvas.right || bottom > canvas.bottom) {
    // Cut by the canvas edge, as the screen cuts it: tied to this position.
    key.placed = true;
    key.x = m.x0;
    key.y = m.y0;
    left = std::max(left, canvas.left);
    top = std::max(top, canvas.top);
    right = std::min(right, canvas.right);
    bottom = std::min(bottom, canvas.bottom);
    layer = {nullptr, left, top, right - left, bottom - top};
  }
  const double pixels = static_cast<double>(right - left) * (bottom - top);
  const LayerCache::Layer* found = layers_->find(key);
  if (!found) {
    // How much of the art this frame repaints: a picture draws all of it,
    // and the time of a draw the clip cuts short says little.
    double cl, ct, cr, cb;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &cl, &ct, &cr, &cb);
    cairo_restore(cr_);
    const bool mostlySeen =
        clippedArea({double(left), double(top), double(right), double(bottom)},
                    {static_cast<int>(std::floor(cl)), static_cast<int>(std::floor(ct)),
                     static_cast<int>(std::ceil(cr)), static_cast<int>(std::ceil(cb))}) >= pixels / 2;
    const double cost = layers_->costBefore(key);
    if (!mostlySeen || cost < kWorth * layers_->copyCost(pixels) ||
        static_cast<size_t>(pixels) * 4 > layers_->budget() / 2 || !layers_->roomFor(static_cast<size_t>(pixels) * 4)) {
      const auto t0 = std::chrono::steady_clock::now();
      drawItems(cr_, g);
      if (mostlySeen) layers_->sawCost(key, nanosSince(t0));
      return;
    }
    found = makeLayer(g, key, layer, m, rel);
    if (!found) {
      drawItems(cr_, g);
      return;
    }
  }
  const int x = found->x + (key.placed ? 0 : static_cast<int>(wholeX));
  const int y = found->y + (key.placed ? 0 : static_cast<int>(wholeY));
  const auto t0 = std::chrono::steady_clock::now();
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, found->surface, x, y);
  cairo_rectangle(cr_, x, y, found->w, found->h);
  cairo_fill(cr_);
  cairo_restore(cr_);
  layers_->timedCopy(static_cast<double>(found->w) * found->h, nanosSince(t0));
}

const LayerCache::Layer* CairoPainter::makeLayer(const rt::Graphic& g, const LayerCache::Key& key,
                                                 LayerCache::Layer layer, const cairo_matrix_t& m,
                                                 const cairo_matrix_t& rel) {
  layer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer.w, layer.h);
  if (cairo_surface_status(layer.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(layer.surface);
    return nullptr;
  }
  cairo_t* lc = cairo_create(layer.surface);
  cairo_set_miter_limit(lc, 4);
  cairo_matrix_t lm = m;
  if (key.placed) {
    // The canvas cut, as the screen's clip makes it.
    const LayerCache::Canvas& canvas = layers_->canvas();
    cairo_rectangle(lc, canvas.left - layer.x, canvas.top - layer.y, canvas.right - canvas.left,
                    canvas.bottom - canvas.top);
    cairo_clip(lc);
    lm.x0 = m.x0 - layer.x;
    lm.y0 = m.y0 - layer.y;
  } else {
    lm.x0 = rel.x0 - layer.x;
    lm.y0 = rel.y0 - layer.y;
  }
  cairo_set_matrix(lc, &lm);
  drawItems(lc, g);
  cairo_destroy(lc);
  cairo_surface_flush(layer.surface);
  trim(layer);
  if (!layers_->store(key, layer)) return nullptr;
  return layers_->find(key);
}

void CairoPainter::trim(LayerCache::Layer& layer) {
  const unsigned char* data = cairo_image_surface_get_data(layer.surface);
  const int stride = cairo_image_surface_get_stride(layer.surface);
  int left = layer.w, right = 0, top = layer.h, bottom = 0;
  for (int y = 0; y < layer.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    int first = 0;
    while (first < layer.w && row[first] == 0) ++first;
    if (first == layer.w) continue;
    int last = layer.w - 1;
    while (row[last] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  // Keep a pixel when nothing shows, so the picture stays a picture.
  if (left >= right) left = top = 0, right = bottom = 1;
  const int w = right - left, h = bottom - top;
  if (static_cast<double>(w) * h > 0.9 * layer.w * layer.h) return;
  cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(kept) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(kept);
    return;
  }
  unsigned char* out = cairo_image_surface_get_data(kept);
  const int outStride = cairo_image_surface_get_stride(kept);
  for (int y = 0; y < h; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * outStride,
                data + static_cast<size_t>(top + y) * stride + static_cast<size_t>(left) * 4,
                static_cast<size_t>(w) * 4);
  }
  cairo_surface_mark_dirty(kept);
  cairo_surface_destroy(layer.surface);
  layer.surface = kept;
  layer.x += left;
  layer.y += top;
  layer.w = w;
  layer.h = h;
}

void CairoPainter::drawItems(cairo_t* cr, const rt::Graphic& g) {
  const double alpha = states_.state().alpha;
  for (const auto& it : g.items()) {
    if (it.path.empty()) continue;
    const bool strokes = it.stroke && it.strokeStyle.width > 0 && std::isfinite(it.strokeStyle.width);
    const bool fills = it.fill.has_value();
    if (!fills && !strokes) continue;
    cairo_new_path(cr);
    cache_->append(cr, it.path);
    if (fills && setSource(cr, *it.fill, alpha)) {
      cairo_set_fill_rule(cr, cairoRule(it.rule));
      if (strokes) {
        cairo_fill_preserve(cr);
      } else {
        cairo_fill(cr);
      }
    }
    if (strokes && setSource(cr, *it.stroke, alpha)) {
      setStroke(cr, it.strokeStyle);
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
}

}  // namespace platform
