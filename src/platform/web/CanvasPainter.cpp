#include "web/CanvasPainter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "runtime/BrushTrail.h"
#include "runtime/Graphic.h"
#include "web/Js.h"

namespace web {

using rt::clamp01;
using rt::finite;

namespace {

// Round shares the final return, so a value outside the enum also gives round ends.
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

// NaN fails the first test and infinity the second. A canvas ignores such a line width, like zero
// or a negative one, and keeps the width set before.
bool strokes(const rt::StrokeStyle& s) { return s.width > 0 && std::isfinite(s.width); }

}  // namespace

CanvasPainter::CanvasPainter(int canvas, CanvasPathCache& cache) : canvas_(canvas), cache_(cache) {}

CanvasPainter::~CanvasPainter() = default;

void CanvasPainter::save() {
  states_.save();
  levels_.push_back({});
}

void CanvasPainter::restore() {
  // A restore without a matching save leaves the context alone. Otherwise levels_ loses one entry
  // for each that save() pushed.
  if (!states_.restore() || levels_.empty()) return;
  const Level level = levels_.back();
  levels_.pop_back();
  // The context goes back to the transform and opacity it had at its own save, so the mirror is
  // set to those without sending them again.
  if (level.saved) {
    mo_ctx_restore(canvas_);
    applied_ = level.m;
    appliedAlpha_ = level.alpha;
  }
  // Levels without a clip never saved the context, so a scale sent for a fill is still in force
  // here and has to be reset by hand.
  if (levels_.empty()) syncTo(rt::Matrix{}, 1);
}

void CanvasPainter::transform(const rt::Matrix& m) { states_.transform(m); }

void CanvasPainter::multiplyAlpha(double alpha) { states_.multiplyAlpha(alpha); }

void CanvasPainter::syncTo(const rt::Matrix& stage, double alpha) {
  const rt::Matrix m = originX_ || originY_ ? rt::Matrix::translation(-originX_, -originY_) * stage : stage;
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
  // A second clip at the same level needs no further save, as one restore undoes both. With no
  // level open there is no restore to pair with, so nothing is saved.
  if (levels_.empty() || levels_.back().saved) return;
  mo_ctx_save(canvas_);
  levels_.back() = {true, applied_, appliedAlpha_};
}

void CanvasPainter::clip(const rt::Path& path) {
  if (!states_.clip()) return;
  // The save has to come before the clip, since a canvas clip can only shrink until a restore. The
  // sync has to as well, because the path is in the state's coordinates.
  saveContext();
  sync();
  mo_ctx_clip_path(canvas_, cache_.handle(path));
}

bool CanvasPainter::setStyle(const rt::Paint& paint, Target target) {
  const int which = static_cast<int>(target);
  // Flattens the stops to five numbers each, offset then red, green, blue and alpha, so two stops
  // give ten numbers and a returned count of 2. stops_ is reused, so its contents last only until
  // the next gradient.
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
  // Written as a negation so that a NaN radius also ends up here.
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
  // The path's handle is asked for only once the paint is known to show, so an invisible paint
  // builds no outline.
  if (setStyle(paint, Target::Fill)) fillWith(cache_.handle(path), rule);
}

void CanvasPainter::stroke(const rt::Path& path, const rt::Paint& paint, const rt::StrokeStyle& style) {
  if (!drawing() || path.empty() || !strokes(style)) return;
  sync();
  if (setStyle(paint, Target::Stroke)) strokeWith(cache_.handle(path), style);
}

void CanvasPainter::drawGraphic(const rt::Graphic& g) {
  if (!drawing()) return;
  // Art a reveal clips too: its picture goes through the clip, where its
  // outlines would be drawn again in every frame of the wipe.
  if (layers_) {
    drawCached(g);
  } else {
    sync();
    drawItems(g, false);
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
    const bool worth = mostlySeen && layers_->worthMaking(place->key, pixels);
    if (!worth || wanted_) {
      // In a large repaint a picture worth making waits for the pause
      // after the frame: made here, the browser would make a canvas for
      // it and draw it as the frame first copies it, on top of all the
      // frame's own drawing.
      if (worth && wanted_) wanted_->insert(place->key);
      sync();
      drawItems(g, true);
      if (mostlySeen) layers_->sawCost(place->key, place->cost);
      return;
    }
    const auto layer = makePicture(*layers_, g, *place, m, states_.state().alpha);
    if (!layer || !layers_->store(place->key, *layer) || !(found = layers_->find(place->key))) {
      sync();
      drawItems(g, true);
      return;
    }
  }
  // A picture goes on whole, in device pixels, its opacity its own.
  syncTo(rt::Matrix{}, 1);
  mo_layer_draw(canvas_, found->surface, place->x(*found), place->y(*found));
}

std::optional<CanvasLayers::Layer> CanvasPainter::makePicture(CanvasLayers& layers, const rt::Graphic& g,
                                                              const CanvasLayers::Place& place, const rt::Matrix& m,
                                                              double alpha) {
  CanvasLayers::Layer layer = place.layer;
  layer.surface = layers.newId();
  if (!mo_layer_begin(layer.surface, layer.w, layer.h, alpha)) return std::nullopt;
  if (place.key.placed) {
    // The canvas cut, as the screen's clip makes it.
    const CanvasLayers::Canvas& canvas = layers.canvas();
    mo_ctx_clip_rect(kLayerCanvas, canvas.left - layer.x, canvas.top - layer.y, canvas.right - canvas.left,
                     canvas.bottom - canvas.top);
  }
  const rt::Matrix pm = place.inPicture(m);
  mo_ctx_set_transform(kLayerCanvas, pm.a, pm.b, pm.c, pm.d, pm.tx, pm.ty);
  const int screen = canvas_;
  canvas_ = kLayerCanvas;
  drawItems(g, false);
  canvas_ = screen;
  return layer;
}

bool CanvasPainter::beginTrail(const rt::BrushTrail& trail) {
  if (trail_.on || !drawing() || !layers_) return false;
  const rt::Matrix here = states_.state().m;
  if (!finite(here)) return false;
  const rt::Rect box = here.apply(trail.bounds()).intersected(area_);
  if (box.empty() || !(box.width() > 0) || !(box.height() > 0) ||
      !std::isfinite(box.left + box.top + box.right + box.bottom))
    return false;
  // Whole device pixels, so the art outside the box and inside it meet
  // with no edge of their own.
  const int x0 = static_cast<int>(std::floor(box.left)), y0 = static_cast<int>(std::floor(box.top));
  const int x1 = static_cast<int>(std::ceil(box.right)), y1 = static_cast<int>(std::ceil(box.bottom));
  // Only the pieces that reach the box: the mask's pixels are the same as
  // with all of them, so a repaint of part of the stage equals a whole one.
  runs_.clear();
  const rt::Rect pixels = rt::Rect::ltrb(x0, y0, x1, y1);
  const auto& pieces = trail.pieces();
  for (size_t i = 0; i < pieces.size();) {
    const double radius = pieces[i].radius;
    const size_t head = runs_.size();
    runs_.insert(runs_.end(), {radius, 0});
    for (; i < pieces.size() && pieces[i].radius == radius; ++i) {
      const auto& p = pieces[i];
      if (!here.apply(rt::BrushTrail::boundsOf(p)).intersects(pixels)) continue;
      runs_.insert(runs_.end(), {p.from.x, p.from.y, p.to.x, p.to.y});
      runs_[head + 1] += 1;
    }
    if (runs_[head + 1] == 0) runs_.resize(head);
  }
  double passes[std::size(rt::BrushTrail::kPasses) * 2];
  for (size_t i = 0; i < std::size(rt::BrushTrail::kPasses); ++i) {
    passes[2 * i] = rt::BrushTrail::kPasses[i].share;
    passes[2 * i + 1] = rt::BrushTrail::kPasses[i].alpha;
  }
  const rt::Matrix toMask = rt::Matrix::translation(-x0, -y0) * here;
  if (!mo_trail_begin(x1 - x0, y1 - y0, toMask.a, toMask.b, toMask.c, toMask.d, toMask.tx, toMask.ty, runs_.data(),
                      static_cast<int>(runs_.size()), passes, static_cast<int>(std::size(rt::BrushTrail::kPasses))))
    return false;
  trail_ = {true, canvas_, applied_, appliedAlpha_, x0, y0, x1, y1};
  // The art as it shows goes on the canvas itself outside the box.
  mo_ctx_save(canvas_);
  const double l = std::floor(std::min(area_.left, double(x0))) - 1,
               t = std::floor(std::min(area_.top, double(y0))) - 1;
  const double r = std::ceil(std::max(area_.right, double(x1))) + 1,
               b = std::ceil(std::max(area_.bottom, double(y1))) + 1;
  mo_ctx_clip_outside(canvas_, l, t, r, b, x0, y0, x1, y1);
  applied_ = rt::Matrix{};
  return true;
}

void CanvasPainter::drawOn(int c, int x, int y, const rt::Matrix& m, double alpha) {
  canvas_ = c;
  originX_ = x, originY_ = y;
  applied_ = m;
  appliedAlpha_ = alpha;
}

void CanvasPainter::trailNow() {
  if (!trail_.on) return;
  mo_ctx_restore(trail_.canvas);
  // A canvas just sized has the identity and full opacity.
  drawOn(kTrailNowCanvas, trail_.x0, trail_.y0, rt::Matrix{}, 1);
}

void CanvasPainter::trailFinished() {
  if (trail_.on) drawOn(kTrailFinishedCanvas, trail_.x0, trail_.y0, rt::Matrix{}, 1);
}

void CanvasPainter::endTrail() {
  if (!trail_.on) return;
  trail_.on = false;
  mo_trail_end(trail_.canvas, trail_.x0, trail_.y0);
  drawOn(trail_.canvas, 0, 0, trail_.m, trail_.alpha);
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
