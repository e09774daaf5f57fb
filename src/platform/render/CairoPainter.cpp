#include "render/CairoPainter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "runtime/Graphic.h"

namespace platform {

namespace {

bool finite(const rt::Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
         std::isfinite(m.ty);
}

bool finite(rt::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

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

double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

void addStops(cairo_pattern_t* pattern, const std::vector<rt::GradientStop>& stops, double alpha) {
  for (const auto& s : stops) {
    cairo_pattern_add_color_stop_rgba(pattern, clamp01(s.offset), clamp01(s.color.r), clamp01(s.color.g),
                                      clamp01(s.color.b), clamp01(s.color.a) * alpha);
  }
}

}  // namespace

CairoPainter::CairoPainter(cairo_t* cr, CairoPathCache* cache) : cr_(cr), cache_(cache ? cache : &ownCache_) {
  assert(cr_);
  cairo_set_miter_limit(cr_, 4);
}

CairoPainter::~CairoPainter() { assert(stack_.empty() && "save without restore"); }

void CairoPainter::save() {
  stack_.push_back(state_);
  cairo_save(cr_);
}

void CairoPainter::restore() {
  assert(!stack_.empty() && "restore without save");
  if (stack_.empty()) return;
  state_ = stack_.back();
  stack_.pop_back();
  cairo_restore(cr_);
}

void CairoPainter::transform(const rt::Matrix& m) {
  if (state_.hidden) return;
  if (!finite(m) || !m.invertible()) {
    state_.hidden = true;
    return;
  }
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_transform(cr_, &cm);
}

void CairoPainter::multiplyAlpha(double alpha) { state_.alpha *= clamp01(alpha); }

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
  if (state_.hidden) return;
  cairo_new_path(cr_);
  appendPath(path);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

bool CairoPainter::setSource(const rt::Paint& paint) {
  const double alpha = state_.alpha;
  if (const auto* c = std::get_if<rt::Color>(&paint)) {
    const double a = clamp01(c->a) * alpha;
    if (a <= 0) return false;
    cairo_set_source_rgba(cr_, clamp01(c->r), clamp01(c->g), clamp01(c->b), a);
    return true;
  }
  if (const auto* g = std::get_if<rt::LinearGradient>(&paint)) {
    if (g->stops.empty() || !finite(g->from) || !finite(g->to)) return false;
    cairo_pattern_t* p = cairo_pattern_create_linear(g->from.x, g->from.y, g->to.x, g->to.y);
    addStops(p, g->stops, alpha);
    cairo_set_source(cr_, p);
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
    cairo_set_source_rgba(cr_, clamp01(c.r), clamp01(c.g), clamp01(c.b), a);
    return true;
  }
  cairo_pattern_t* p = cairo_pattern_create_radial(g.center.x, g.center.y, 0, g.center.x, g.center.y, g.radius);
  addStops(p, g.stops, alpha);
  cairo_set_source(cr_, p);
  cairo_pattern_destroy(p);
  return true;
}

void CairoPainter::setStroke(const rt::StrokeStyle& style) {
  cairo_set_line_width(cr_, style.width);
  cairo_set_line_cap(cr_, cairoCap(style.cap));
  cairo_set_line_join(cr_, cairoJoin(style.join));
}

void CairoPainter::fill(const rt::Path& path, const rt::Paint& paint, rt::FillRule rule) {
  if (!drawing() || path.empty() || !setSource(paint)) return;
  cairo_new_path(cr_);
  appendPath(path);
  cairo_set_fill_rule(cr_, cairoRule(rule));
  cairo_fill(cr_);
}

void CairoPainter::stroke(const rt::Path& path, const rt::Paint& paint, const rt::StrokeStyle& style) {
  if (!drawing() || path.empty() || !(style.width > 0) || !std::isfinite(style.width)) return;
  if (!setSource(paint)) return;
  cairo_new_path(cr_);
  appendPath(path);
  setStroke(style);
  cairo_stroke(cr_);
}

void CairoPainter::drawGraphic(const rt::Graphic& g) {
  if (!drawing()) return;
  for (const auto& it : g.items()) {
    if (it.path.empty()) continue;
    const bool strokes = it.stroke && it.strokeStyle.width > 0 && std::isfinite(it.strokeStyle.width);
    const bool fills = it.fill.has_value();
    if (!fills && !strokes) continue;
    cairo_new_path(cr_);
    cache_->append(cr_, it.path);
    if (fills && setSource(*it.fill)) {
      cairo_set_fill_rule(cr_, cairoRule(it.rule));
      if (strokes) {
        cairo_fill_preserve(cr_);
      } else {
        cairo_fill(cr_);
      }
    }
    if (strokes && setSource(*it.stroke)) {
      setStroke(it.strokeStyle);
      cairo_stroke(cr_);
    }
  }
  cairo_new_path(cr_);
}

}  // namespace platform
