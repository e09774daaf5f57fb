#include "web/CanvasPainter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "runtime/Graphic.h"
#include "web/Js.h"

namespace web {

using rt::clamp01;
using rt::finite;

namespace {

int capCode(rt::LineCap cap) {
  switch (cap) {
    case rt::LineCap::Butt:
      return 0;
    case rt::LineCap::Square:
      return 2;
    case rt::LineCap::Round:
      break;
  }
  return 1;
}

int joinCode(rt::LineJoin join) {
  switch (join) {
    case rt::LineJoin::Miter:
      return 0;
    case rt::LineJoin::Bevel:
      return 2;
    case rt::LineJoin::Round:
      break;
  }
  return 1;
}

bool strokes(const rt::StrokeStyle& s) { return s.width > 0 && std::isfinite(s.width); }

}  // namespace

CanvasPainter::CanvasPainter(int canvas, CanvasPathCache& cache) : canvas_(canvas), cache_(cache) {}

CanvasPainter::~CanvasPainter() = default;

void CanvasPainter::save() {
  states_.save();
  levels_.push_back({});
}

void CanvasPainter::restore() {
  if (!states_.restore() || levels_.empty()) return;
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.saved) {
    mo_ctx_restore(canvas_);
    applied_ = level.m;
    appliedAlpha_ = level.alpha;
  }
  if (levels_.empty()) syncTo(rt::Matrix{}, 1);
}

void CanvasPainter::transform(const rt::Matrix& m) { states_.transform(m); }

void CanvasPainter::multiplyAlpha(double alpha) { states_.multiplyAlpha(alpha); }

void CanvasPainter::syncTo(const rt::Matrix& m, double alpha) {
  if (!(m == applied_)) {
    mo_ctx_set_transform(canvas_, m.a, m.b, m.c, m.d, m.tx, m.ty);
    applied_ = m;
  }
  if (alpha != appliedAlpha_) {
    mo_ctx_set_alpha(canvas_, alpha);
    appliedAlpha_ = alpha;
  }
}

void CanvasPainter::sync() { syncTo(states_.state().m, states_.state().alpha); }

void CanvasPainter::saveContext() {
  if (levels_.empty() || levels_.back().saved) return;
  mo_ctx_save(canvas_);
  levels_.back() = {true, applied_, appliedAlpha_};
}

void CanvasPainter::clip(const rt::Path& path) {
  if (!states_.clip()) return;
  saveContext();
  sync();
  mo_ctx_clip_path(canvas_, cache_.handle(path));
}

bool CanvasPainter::setStyle(const rt::Paint& paint, Target target) {
  const int which = static_cast<int>(target);
  auto stops = [this](const std::vector<rt::GradientStop>& from) {
    stops_.clear();
    for (const auto& s : from)
      stops_.insert(stops_.end(),
                    {clamp01(s.offset), clamp01(s.color.r), clamp01(s.color.g), clamp01(s.color.b), clamp01(s.color.a)});
    return static_cast<int>(from.size());
  };
  if (const auto* c = std::get_if<rt::Color>(&paint)) {
    if (clamp01(c->a) <= 0) return false;
    mo_ctx_color(canvas_, which, clamp01(c->r), clamp01(c->g), clamp01(c->b), clamp01(c->a));
    return true;
  }
  if (const auto* g = std::get_if<rt::LinearGradient>(&paint)) {
    if (g->stops.empty() || !finite(g->from) || !finite(g->to)) return false;
    const int n = stops(g->stops);
    mo_ctx_linear(canvas_, which, g->from.x, g->from.y, g->to.x, g->to.y, stops_.data(), n);
    return true;
  }
  const auto& g = std::get<rt::RadialGradient>(paint);
  if (g.stops.empty() || !finite(g.center)) return false;
  if (!(g.radius > 0) || !std::isfinite(g.radius)) {
    // A gradient with no extent is its outermost colour everywhere.
    const rt::Color& c = g.stops.back().color;
    if (clamp01(c.a) <= 0) return false;
    mo_ctx_color(canvas_, which, clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a));
    return true;
  }
  const int n = stops(g.stops);
  mo_ctx_radial(canvas_, which, g.center.x, g.center.y, g.radius, stops_.data(), n);
  return true;
}

void CanvasPainter::fillWith(int path, rt::FillRule rule) {
  mo_ctx_fill(canvas_, path, rule == rt::FillRule::EvenOdd ? 1 : 0);
}

void CanvasPainter::strokeWith(int path, const rt::StrokeStyle& style) {
  mo_ctx_stroke(canvas_, path, style.width, capCode(style.cap), joinCode(style.join));
}

void CanvasPainter::fill(const rt::Path& path, const rt::Paint& paint, rt::FillRule rule) {
  if (!drawing() || path.empty()) return;
  sync();
  if (setStyle(paint, Target::Fill)) fillWith(cache_.handle(path), rule);
}

void CanvasPainter::stroke(const rt::Path& path, const rt::Paint& paint, const rt::StrokeStyle& style) {
  if (!drawing() || path.empty() || !strokes(style)) return;
  sync();
  if (setStyle(paint, Target::Stroke)) strokeWith(cache_.handle(path), style);
}

void CanvasPainter::drawGraphic(const rt::Graphic& g) {
  if (!drawing()) return;
  if (layers_ && states_.state().clips == 0) {
    drawCached(g);
  } else {
    sync();
    drawItems(g, layers_ != nullptr);
  }
}

void CanvasPainter::drawCached(const rt::Graphic& g) {
  const rt::Matrix& m = states_.state().m;
  const auto place = layers_->place(g, m, states_.state().alpha);
  if (!place) {
    sync();
    drawItems(g, true);
    return;
  }
  const CanvasLayers::Layer* found = layers_->find(place->key);
  if (!found) {
    // How much of the art this paint repaints: a picture draws all of it,
    // and the time of a draw the clip cuts short says little.
    const double pixels = place->pixels();
    const rt::Rect seen = rt::Rect::ltrb(place->left, place->top, place->right, place->bottom).intersected(area_);
    const bool mostlySeen = !seen.empty() && seen.width() * seen.height() >= pixels / 2;
    if (!mostlySeen || !layers_->worthMaking(place->key, pixels)) {
      sync();
      drawItems(g, true);
      if (mostlySeen) layers_->sawCost(place->key, place->cost);
      return;
    }
    CanvasLayers::Layer layer = place->layer;
    layer.surface = layers_->newId();
    if (!mo_layer_begin(layer.surface, layer.w, layer.h, states_.state().alpha)) {
      sync();
      drawItems(g, true);
      return;
    }
    if (place->key.placed) {
      // The canvas cut, as the screen's clip makes it.
      const CanvasLayers::Canvas& canvas = layers_->canvas();
      mo_ctx_clip_rect(kLayerCanvas, canvas.left - layer.x, canvas.top - layer.y, canvas.right - canvas.left,
                       canvas.bottom - canvas.top);
    }
    const rt::Matrix pm = place->inPicture(m);
    mo_ctx_set_transform(kLayerCanvas, pm.a, pm.b, pm.c, pm.d, pm.tx, pm.ty);
    const int screen = canvas_;
    canvas_ = kLayerCanvas;
    drawItems(g, false);
    canvas_ = screen;
    if (!layers_->store(place->key, layer) || !(found = layers_->find(place->key))) {
      sync();
      drawItems(g, true);
      return;
    }
  }
  // A picture goes on whole, in device pixels, its opacity its own.
  syncTo(rt::Matrix{}, 1);
  mo_layer_draw(canvas_, found->surface, place->x(*found), place->y(*found));
}

void CanvasPainter::drawItems(const rt::Graphic& g, bool cull) {
  // A graphic's id is never reused and its items never change, so the page
  // keeps each item's styles under the id and the item's place; ids stay
  // below 2^44, so the keys are exact in a double.
  const auto& items = g.items();
  const bool keyed = g.id() < (std::uint64_t{1} << 44) && items.size() <= 256;
  const rt::Matrix& m = states_.state().m;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (it.path.empty()) continue;
    const bool stroked = it.stroke && strokes(it.strokeStyle);
    if (!it.fill && !stroked) continue;
    const CanvasPathCache::Outline& outline = cache_.outline(it.path);
    // An item wholly outside the area repainted changes no pixel there, and
    // costs a call into the page and the browser's drawing all the same; a
    // pixel of anti-aliasing rims each side.
    if (cull) {
      const rt::Rect reach =
          m.apply(outline.hull.inflated(platform::strokeReach(it))).inflated(1).intersected(area_);
      if (reach.empty()) continue;
    }
    const int path = outline.handle;
    const double key = keyed ? static_cast<double>((g.id() << 9) | (i << 1)) : -1;
    if (it.fill) {
      const int evenOdd = it.rule == rt::FillRule::EvenOdd ? 1 : 0;
      if (!keyed || !mo_ctx_fill_kept(canvas_, path, evenOdd, key)) {
        if (setStyle(*it.fill, Target::Fill)) {
          if (keyed) mo_style_keep(canvas_, 0, key);
          fillWith(path, it.rule);
        }
      }
    }
    if (stroked) {
      const rt::StrokeStyle& s = it.strokeStyle;
      if (!keyed || !mo_ctx_stroke_kept(canvas_, path, s.width, capCode(s.cap), joinCode(s.join), key + 1)) {
        if (setStyle(*it.stroke, Target::Stroke)) {
          if (keyed) mo_style_keep(canvas_, 1, key + 1);
          strokeWith(path, s);
        }
      }
    }
  }
}

}  // namespace web
