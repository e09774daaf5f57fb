/*
 * Turns painter calls into cairo drawing, straight onto cr_ or, through the static layer
 * functions, into separate pictures of art. The transform and clip live in cairo while states_
 * follows the same saves and restores and holds the alpha, which setSource() multiplies into each
 * colour. A trail is a short protocol on top of this: once beginTrail() returns true, trailNow(),
 * trailFinished() and endTrail() must follow in that order, because each one undoes or builds on
 * the cairo saves and groups of the one before. trailing_, mask_ and under_ carry the trail
 * between those calls.
 */
#include "render/CairoPainter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/RadialFill.h"
#include "runtime/BrushTrail.h"
#include "runtime/Graphic.h"
#include "runtime/Paint.h"

namespace platform {

using rt::clamp01;
using rt::finite;

namespace {

cairo_fill_rule_t cairoRule(rt::FillRule rule) {
  return rule == rt::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Round is also the answer for a value outside the enum, since it is what follows the switch.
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

// The transform cr draws under, device pixels from user space.
rt::Matrix ctm(cairo_t* cr) {
  // cairo's xx, yx, xy, yy are a, b, c, d here, so x' = a * x + c * y + tx. Swapping yx and xy
  // would turn rotations the wrong way.
  cairo_matrix_t cm;
  cairo_get_matrix(cr, &cm);
  return {cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};
}

// The box of device pixels cr's clip lets through.
rt::Rect deviceClip(cairo_t* cr) {
  // cairo reports clip extents in user space, so the matrix is made identity for the question and
  // put back after it.
  double l, t, r, b;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &l, &t, &r, &b);
  cairo_restore(cr);
  return rt::Rect::ltrb(l, t, r, b);
}

// The pixels of a picture's place that lie inside a box of device pixels.
double clippedArea(const platform::LayerCache::Place& p, const platform::LayerCache::Canvas& c) {
  // Without an overlap w or h comes out zero or negative, and testing both keeps two negatives
  // from multiplying into a positive area.
  const double w = std::min(p.right, c.right) - std::max(p.left, c.left);
  const double h = std::min(p.bottom, c.bottom) - std::max(p.top, c.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

// Without a cache given, cache_ points at the painter's own member, so the rest of the code never
// tests for null. The miter limit must match the one drawLayerRows() sets, or sharp corners would
// differ between pictures and straight painting.
CairoPainter::CairoPainter(cairo_t* cr, CairoPathCache* cache)
    : cr_(cr), cache_(cache ? cache : &ownCache_), masks_(&ownMasks_) {
  assert(cr_);
  cairo_set_miter_limit(cr_, 4);
}

// These are still set only if a trail was begun and not ended. mask_.surface is just a view, so
// destroying it leaves the kept mask's pixels alone.
CairoPainter::~CairoPainter() {
  if (mask_.surface) cairo_surface_destroy(mask_.surface);
  if (under_) cairo_surface_destroy(under_);
}

void CairoPainter::save() {
  states_.save();
  cairo_save(cr_);
}

// An unmatched cairo_restore() puts the context in an error state that stops all later drawing, so
// states_ decides whether there is a level to pop.
void CairoPainter::restore() {
  if (states_.restore()) cairo_restore(cr_);
}

// cairo_transform() with a matrix that has no inverse would also leave the context in error, so a
// matrix states_ turns down never reaches cairo.
void CairoPainter::transform(const rt::Matrix& m) {
  if (!states_.transform(m)) return;
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_transform(cr_, &cm);
}

// Nothing changes in cairo here: the alpha takes effect when the next source colour is set.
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

// cairo_clip() intersects with the clip already there and uses up the path. It can only shrink the
// clip until the matching restore(), and an empty path shuts out everything.
void CairoPainter::clip(const rt::Path& path) {
  if (!states_.clip()) return;
  cairo_new_path(cr_);
  appendPath(path);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

// False means the caller should skip the drawing. Gradients are not tested for being wholly
// transparent, so one with stops of alpha 0 still returns true.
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
    // The context holds its own reference by now, so this drops only ours.
    cairo_pattern_destroy(p);
    return true;
  }
  const auto& g = std::get<rt::RadialGradient>(paint);
  if (g.stops.empty() || !finite(g.center)) return false;
  // Written as a negation so that a NaN radius lands here too.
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
  // The negated comparison turns away a NaN width along with zero and negative ones.
  if (!drawing() || path.empty() || !(style.width > 0) || !std::isfinite(style.width)) return;
  if (!setSource(cr_, paint, states_.state().alpha)) return;
  cairo_new_path(cr_);
  appendPath(path);
  setStroke(cr_, style);
  cairo_stroke(cr_);
}

// Subclasses change how art is drawn by overriding drawArt(). The version here ignores the matrix,
// as cr_ already draws under it.
void CairoPainter::drawGraphic(const rt::Graphic& g) {
  if (!drawing()) return;
  drawArt(g, ctm(cr_));
}

void CairoPainter::drawArt(const rt::Graphic& g, const rt::Matrix&) { drawItems(g); }

// Asks the state alone rather than drawing(), which a painter that only walks the tree may
// override to say no.
void CairoPainter::surveyGraphic(const rt::Graphic& g) {
  if (!states_.drawing()) return;
  for (const auto& it : g.items())
    if (!it.path.empty()) cache_->warm(it.path);
  drawArt(g, deviceMatrix());
}

rt::Matrix CairoPainter::deviceMatrix() const { return ctm(cr_); }

// Rounds outwards so that partly covered pixels count: 10.3 to 20.6 becomes 10 to 21.
LayerCache::Canvas CairoPainter::clipBox() const {
  const rt::Rect c = deviceClip(cr_);
  return {static_cast<int>(std::floor(c.left)), static_cast<int>(std::floor(c.top)),
          static_cast<int>(std::ceil(c.right)), static_cast<int>(std::ceil(c.bottom))};
}

// At least half must overlap: of a place of 5000 pixels, 2500 inside the area is enough and 2000
// is not.
bool CairoPainter::mostlyInside(const LayerCache::Place& p, const LayerCache::Canvas& area) {
  return clippedArea(p, area) >= p.pixels() / 2;
}

// On false nothing has changed and no trail is open. On true the caller paints the art as it
// shows, calls trailNow() and walks that art again, calls trailFinished() and paints the uncovered
// art, then calls endTrail(). With trailsInPlace_ the first pass covers the whole clip and the
// second is muted; otherwise the first paints outside the trail's box and the second inside it.
bool CairoPainter::beginTrail(const rt::BrushTrail& trail) {
  if (trailing_ || !drawing()) return false;
  const rt::Matrix here = ctm(cr_);
  if (!finite(here)) return false;
  const rt::Rect clip = deviceClip(cr_);
  // The whole trail's box and mask, not the part the clip lets through: the
  // same for every area and band of the stage that paints it.
  if (!here.apply(trail.bounds()).intersects(clip)) return false;
  const TrailMasks::Mask mask = masks_->get(trail, here);
  if (!mask.surface) return false;
  // A view of this painter's own, since the kept mask may be shared with painters on other
  // threads. It does not own the pixels, which must stay in place until endTrail().
  cairo_surface_t* over = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(mask.surface), CAIRO_FORMAT_A8, cairo_image_surface_get_width(mask.surface),
      cairo_image_surface_get_height(mask.surface), cairo_image_surface_get_stride(mask.surface));
  if (cairo_surface_status(over) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(over);
    return false;
  }
  if (trailsInPlace_) {
    // The whole clip, not the trail's box: the uncovered art is then drawn
    // under the clip all art is, and comes out as it would painted straight.
    const int x0 = static_cast<int>(std::floor(clip.left)), y0 = static_cast<int>(std::floor(clip.top));
    const int x1 = static_cast<int>(std::ceil(clip.right)), y1 = static_cast<int>(std::ceil(clip.bottom));
    cairo_surface_t* under = x0 < x1 && y0 < y1 ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0)
                                                : nullptr;
    // An empty clip ends here as well. The members are set only after this, so giving up needs no
    // more than freeing the two surfaces.
    if (!under || cairo_surface_status(under) != CAIRO_STATUS_SUCCESS) {
      if (under) cairo_surface_destroy(under);
      cairo_surface_destroy(over);
      return false;
    }
    // Lets the copy be addressed in the target's device pixels: with the clip starting at (40,
    // 20), pixel (45, 22) lies at (5, 2) of the copy.
    cairo_surface_set_device_offset(under, -x0, -y0);
    cairo_t* c = cairo_create(under);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    // The group target is the innermost open group, or the surface itself when there is none, so a
    // trail inside a group copies what that group holds so far.
    cairo_set_source_surface(c, cairo_get_group_target(cr_), 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    trailing_ = true;
    trailHere_ = here;
    mask_ = mask;
    mask_.surface = over;
    under_ = under;
    return true;
  }
  trailing_ = true;
  trailHere_ = here;
  mask_ = mask;
  mask_.surface = over;
  // The box the art is mixed in spans the clip's width, the trail's rows:
  // a side of a clip cutting a fill changes cairo's anti-aliasing along
  // every row the fill crosses it in, so a side that moved as the trail
  // grew would change pixels far from it. The clip's own sides are there
  // anyway; the top and bottom, on whole rows, change nothing but the rows
  // they take in.
  const int x0 = static_cast<int>(std::floor(clip.left)), y0 = mask.y0;
  const int x1 = static_cast<int>(std::ceil(clip.right)), y1 = mask.y1;
  // Only this painter's copy of the mask's box is widened. trailNow() clips to the same box, so
  // the two passes meet with no gap or overlap.
  mask_.x0 = x0, mask_.x1 = x1;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  // Under the even-odd rule the box, lying inside a larger rectangle, is counted twice and drops
  // out. With a clip of 0 to 100 both ways and trail rows 30 to 50, rows 0 to 30 and 50 to 100
  // stay paintable. The extra pixel all round keeps the outer edges clear of the clip.
  const double l = std::floor(std::min(clip.left, double(x0))) - 1, t = std::floor(std::min(clip.top, double(y0))) - 1;
  const double r = std::ceil(std::max(clip.right, double(x1))) + 1, b = std::ceil(std::max(clip.bottom, double(y1))) + 1;
  cairo_rectangle(cr_, l, t, r - l, b - t);
  cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  // The rectangles were in device pixels; the art to come is in the trail's coordinates.
  setMatrix(trailHere_);
  return true;
}

void CairoPainter::setMatrix(const rt::Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr_, &cm);
}

void CairoPainter::trailNow() {
  if (!trailing_) return;
  if (under_) {
    // Painted already, straight.
    hidden_ = true;
    return;
  }
  // Drops the clip that kept the box out, saved in beginTrail(). The save after it is the one
  // endTrail() restores.
  cairo_restore(cr_);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, mask_.x0, mask_.y0, mask_.x1 - mask_.x0, mask_.y1 - mask_.y0);
  cairo_clip(cr_);
  setMatrix(trailHere_);
  // Clipping first keeps the group to the size of the box.
  cairo_push_group(cr_);
}

void CairoPainter::trailFinished() {
  if (!trailing_) return;
  // This group takes the uncovered art alone. Without under_ it sits inside the group opened by
  // trailNow().
  cairo_push_group(cr_);
  if (!under_) return;
  hidden_ = false;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  // The uncovered art has to blend with what lay beneath the trail, not with an empty group, or
  // its soft edges would come out translucent in the target.
  cairo_set_source_surface(cr_, under_, 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CairoPainter::maskInUncoveredArt() {
  cairo_pop_group_to_source(cr_);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  // With a mask, this operator blends from old to new by coverage: at 0.25 a pixel becomes a
  // quarter uncovered art and three quarters what was there. The default operator would let the
  // old art show through translucent parts of the new.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_mask_surface(cr_, mask_.surface, mask_.left, mask_.top);
  cairo_restore(cr_);
}

void CairoPainter::endTrail() {
  if (!trailing_) return;
  trailing_ = false;
  if (under_) {
    maskInUncoveredArt();
    cairo_surface_destroy(under_);
    under_ = nullptr;
    cairo_surface_destroy(mask_.surface);
    mask_ = {};
    return;
  }
  // The uncovered art replaces the art as it shows by the mask's share:
  // all of it under the tip, none past its soft edge.
  maskInUncoveredArt();
  // The outer group now holds the finished mix, and the clip still set limits it to the box.
  cairo_pop_group_to_source(cr_);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(mask_.surface);
  mask_ = {};
}

// The caller destroys the result, and s must outlive it, since the pixels remain s's. Expects an
// ARGB32 surface.
cairo_surface_t* CairoPainter::over(cairo_surface_t* s) {
  return cairo_image_surface_create_for_data(cairo_image_surface_get_data(s), CAIRO_FORMAT_ARGB32,
                                             cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                                             cairo_image_surface_get_stride(s));
}

// The identity matrix and whole-pixel position copy pixels one to one, still through the current
// clip. No alpha is applied, as drawLayerRows() has already drawn the picture with its key's
// alpha.
void CairoPainter::copyLayer(const LayerCache::Layer& layer, int x, int y, bool shared) {
  cairo_surface_t* source = shared ? over(layer.surface) : layer.surface;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, source, x, y);
  cairo_rectangle(cr_, x, y, layer.w, layer.h);
  cairo_fill(cr_);
  cairo_restore(cr_);
  if (shared) cairo_surface_destroy(source);
}

namespace {

cairo_surface_t* newSurface(int w, int h, PixelPool* pixels) {
  if (pixels) return pixels->surface(w, h);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace

cairo_surface_t* CairoPainter::newLayer(const LayerCache::Layer& layer, PixelPool* pixels) {
  return newSurface(layer.w, layer.h, pixels);
}

// Makes its own context and clips it to its rows, so several calls can fill one picture side by
// side. Each thread needs its own surface over the pixels as target.
void CairoPainter::drawLayerRows(const Wanted& w, cairo_surface_t* target, CairoPathCache& paths,
                                 const LayerCache::Canvas& canvas, int from, int to) {
  const LayerCache::Place& place = w.place;
  const LayerCache::Layer& layer = place.layer;
  cairo_t* lc = cairo_create(target);
  cairo_set_miter_limit(lc, 4);
  cairo_rectangle(lc, 0, from, layer.w, to - from);
  cairo_clip(lc);
  // The canvas moves into the picture's coordinates: with layer.x at -30, a canvas from 0 to 800
  // spans 30 to 830 here.
  if (place.key.placed) {
    // The canvas cut, as the screen's clip makes it.
    cairo_rectangle(lc, canvas.left - layer.x, canvas.top - layer.y, canvas.right - canvas.left,
                    canvas.bottom - canvas.top);
    cairo_clip(lc);
  }
  const rt::Matrix pm = place.inPicture(w.m);
  cairo_matrix_t lm;
  cairo_matrix_init(&lm, pm.a, pm.b, pm.c, pm.d, pm.tx, pm.ty);
  // Set after the clips, whose rectangles are in picture pixels.
  cairo_set_matrix(lc, &lm);
  drawItems(lc, paths, *w.art, place.key.alpha, true);
  cairo_destroy(lc);
}

// May replace layer.surface with a smaller one, so pointers to the surface or its pixels taken
// earlier must not be used after this.
void CairoPainter::finishLayer(LayerCache::Layer& layer, PixelPool* pixels) {
  // Drawn through this surface or through others over its pixels.
  cairo_surface_flush(layer.surface);
  cairo_surface_mark_dirty(layer.surface);
  trim(layer, pixels);
}

// Works on a copy of the wanted layer, so w is left as it was. A null surface in the result means
// there was no memory for it.
LayerCache::Layer CairoPainter::drawLayer(const Wanted& w, CairoPathCache& paths, const LayerCache::Canvas& canvas,
                                          PixelPool* pixels) {
  LayerCache::Layer layer = w.place.layer;
  layer.surface = newLayer(layer, pixels);
  if (!layer.surface) return layer;
  drawLayerRows(w, layer.surface, paths, canvas, 0, layer.h);
  finishLayer(layer, pixels);
  return layer;
}

// Finds the box of pixels that are not zero, that is not fully transparent, then moves it into a
// surface of its own size.
void CairoPainter::trim(LayerCache::Layer& layer, PixelPool* pixels) {
  const unsigned char* data = cairo_image_surface_get_data(layer.surface);
  const int stride = cairo_image_surface_get_stride(layer.surface);
  int left = layer.w, right = 0, top = layer.h, bottom = 0;
  for (int y = 0; y < layer.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    int first = 0;
    while (first < layer.w && row[first] == 0) ++first;
    if (first == layer.w) continue;
    // Needs no lower bound: the scan from the left has already found a pixel that stops it.
    int last = layer.w - 1;
    while (row[last] == 0) --last;
    left = std::min(left, first);
    // The right and bottom edges are exclusive: pixels 10 to 39 give left 10, right 40 and a width
    // of 30.
    right = std::max(right, last + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  // Keep a pixel when nothing shows, so the picture stays a picture.
  if (left >= right) left = top = 0, right = bottom = 1;
  const int w = right - left, h = bottom - top;
  // Not worth a copy unless at least a tenth goes: of 100 by 100, a box of 95 by 96 is left as it
  // is and one of 80 by 90 is cut.
  if (static_cast<double>(w) * h > 0.9 * layer.w * layer.h) return;
  cairo_surface_t* kept = newSurface(w, h, pixels);
  // The uncut picture is still correct, only larger.
  if (!kept) return;
  unsigned char* out = cairo_image_surface_get_data(kept);
  const int outStride = cairo_image_surface_get_stride(kept);
  // Copied row by row, because the two surfaces may have different strides.
  for (int y = 0; y < h; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * outStride,
                data + static_cast<size_t>(top + y) * stride + static_cast<size_t>(left) * 4,
                static_cast<size_t>(w) * 4);
  }
  cairo_surface_mark_dirty(kept);
  // Only now, as data points into this surface.
  cairo_surface_destroy(layer.surface);
  layer.surface = kept;
  // Moves the corner by what was cut so the art stays in place: x of 50 with 10 columns cut
  // becomes 60.
  layer.x += left;
  layer.y += top;
  layer.w = w;
  layer.h = h;
}

// Draws each item's fill and then its stroke from one appended path. The clip in cr decides what
// is passed over, so callers set clip and matrix first.
void CairoPainter::drawItems(cairo_t* cr, CairoPathCache& paths, const rt::Graphic& g, double alpha, bool ownRadials) {
  // Items wholly outside the clip are passed over here: cairo would take
  // each in, point by point, before finding it draws nothing, and a band of
  // the stage sees only a few of a large graphic's items.
  const rt::Matrix m = ctm(cr);
  // Flattened outlines can fall a hair inside the true curve.
  const rt::Rect clip = deviceClip(cr).inflated(2);
  for (const auto& it : g.items()) {
    if (it.path.empty()) continue;
    const bool strokes = it.stroke && it.strokeStyle.width > 0 && std::isfinite(it.strokeStyle.width);
    const bool fills = it.fill.has_value();
    if (!fills && !strokes) continue;
    // The stroke's reach is added before the transform, so it scales with the art.
    const rt::Rect reach = m.apply(it.path.bounds().inflated(strokeReach(it)));
    // The sum is finite only if all four sides are. A box that overflowed cannot be judged, so its
    // item is drawn.
    if (std::isfinite(reach.left + reach.top + reach.right + reach.bottom) && !reach.intersects(clip)) continue;
    cairo_new_path(cr);
    paths.append(cr, it.path);
    if (fills) {
      cairo_set_fill_rule(cr, cairoRule(it.rule));
      const auto* radial = ownRadials ? std::get_if<rt::RadialGradient>(&*it.fill) : nullptr;
      // When fillRadial() returns false the gradient falls through to cairo's own fill.
      if (!(radial && fillRadial(cr, *radial, alpha, strokes)) && setSource(cr, *it.fill, alpha)) {
        if (strokes) {
          // A plain cairo_fill() would clear the path the stroke still needs.
          cairo_fill_preserve(cr);
        } else {
          cairo_fill(cr);
        }
      }
    }
    if (strokes && setSource(cr, *it.stroke, alpha)) {
      setStroke(cr, it.strokeStyle);
      cairo_stroke(cr);
    }
  }
  // A stroke whose paint draws nothing leaves its path behind; this keeps it out of the caller's
  // next drawing.
  cairo_new_path(cr);
}

}  // namespace platform
