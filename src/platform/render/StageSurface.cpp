#include "render/StageSurface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "render/CairoPainter.h"
#include "render/Letterbox.h"
#include "runtime/Runtime.h"

namespace platform {

namespace {

// Stage units from device pixels, for the tree to cull by. It culls by
// bounds measured on flattened outlines, which can fall a hair inside the
// true curve; art that close to the cut still draws.
rt::Rect stageRegion(const Letterbox& box, double left, double top, double right, double bottom) {
  return rt::Rect::ltrb((left - box.offsetX) / box.scale, (top - box.offsetY) / box.scale,
                        (right - box.offsetX) / box.scale, (bottom - box.offsetY) / box.scale)
      .inflated(2 + 1.5 / box.scale);
}

// Stage units onto cr's device pixels.
void placeStage(cairo_t* cr, const Letterbox& box) {
  cairo_translate(cr, box.offsetX, box.offsetY);
  cairo_scale(cr, box.scale, box.scale);
}

}  // namespace

StageSurface::~StageSurface() {
  if (surface_) cairo_surface_destroy(surface_);
  if (scratch_) cairo_surface_destroy(scratch_);
  if (still_surface_) cairo_surface_destroy(still_surface_);
}

const unsigned char* StageSurface::pixels() const {
  return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

int StageSurface::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

void StageSurface::useLayers(bool on) {
  useLayers_ = on;
  if (!on) layers_.clear();
}

void StageSurface::keepStillArt(const rt::Runtime& runtime, const Letterbox& box, const rt::Rect& stagePixels,
                                bool resized) {
  if (resized && still_surface_) {
    cairo_surface_destroy(still_surface_);
    still_surface_ = nullptr;
  }
  const size_t count = still_.due(damage_, resized);
  if (count == 0) return;

  const int width = w_, height = h_;
  if (!still_surface_) {
    still_surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(still_surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(still_surface_);
      still_surface_ = nullptr;
      return;
    }
  }
  const auto above = still_.others(damage_, count);
  // Under the same clip as a full repaint of the stage, so these pixels
  // are the ones a full repaint has when it reaches the first moving leaf.
  paintArea(runtime, box, still_surface_, nullptr, &above, stagePixels.left, stagePixels.top, stagePixels.right,
            stagePixels.bottom);
  still_.hold(damage_, count);
}

void StageSurface::paintRows(const rt::Runtime& runtime, cairo_t* sc, CairoPainter& painter, cairo_surface_t* still,
                             const Letterbox& box, double left, double top, double right, double bottom) {
  const LayerCache::Canvas& edges = layers_.canvas();
  cairo_save(sc);
  cairo_rectangle(sc, edges.left, top, edges.right - edges.left, bottom - top);
  cairo_clip(sc);
  cairo_rectangle(sc, edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top);
  cairo_clip(sc);
  if (still) {
    // The still art as a full repaint left it, and the rest drawn over it.
    cairo_set_operator(sc, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(sc, still, 0, 0);
    cairo_paint(sc);
    cairo_set_operator(sc, CAIRO_OPERATOR_OVER);
    placeStage(sc, box);
  } else {
    placeStage(sc, box);
    const rt::Color& bg = runtime.library().background();
    cairo_set_source_rgb(sc, bg.r, bg.g, bg.b);
    cairo_paint(sc);
  }
  runtime.renderRegion(painter, stageRegion(box, left, top, right, bottom));
  cairo_restore(sc);
}

BandPool& StageSurface::pool() {
  if (!bands_) bands_ = std::make_unique<BandPool>();
  return *bands_;
}

size_t StageSurface::bandsFor(int rows) {
  // Twice as many bands as threads, so a thread whose rows hold little art
  // takes another band while the busy ones finish.
  return static_cast<size_t>(std::clamp(rows / kBandRows, 1, static_cast<int>(2 * pool().width())));
}

std::vector<CairoPainter::Wanted> StageSurface::survey(const rt::Runtime& runtime, const Letterbox& box,
                                                       const std::unordered_set<const rt::DisplayObject*>* skip,
                                                       double left, double top, double right, double bottom,
                                                       const LayerCache::Canvas& area, bool twice,
                                                       std::vector<CairoPainter::Wanted>* unheld) {
  // Walked under the transforms the bands draw with, so the keys match.
  cairo_surface_t* none = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* c = cairo_create(none);
  std::vector<CairoPainter::Wanted> wanted;
  {
    CairoPainter walk(c, &cache_);
    walk.useLayers(&layers_, &pixels_);
    walk.survey(&wanted, area, twice, unheld);
    walk.skip(skip);
    placeStage(c, box);
    runtime.renderRegion(walk, stageRegion(box, left, top, right, bottom));
  }
  cairo_destroy(c);
  cairo_surface_destroy(none);
  return wanted;
}

size_t StageSurface::make(std::vector<CairoPainter::Wanted>& wanted, double milliseconds) {
  if (wanted.empty()) return 0;
  // The costliest first, by what drawing each from its outlines cost, as
  // many as the threads can make in the time given: the rest wait for the
  // next pause. Ordered by that cost, not by size, since a small picture
  // can hold many soft gradients.
  std::stable_sort(wanted.begin(), wanted.end(), [&](const auto& a, const auto& b) {
    return layers_.costBefore(a.place.key) > layers_.costBefore(b.place.key);
  });
  const double budget = milliseconds * 1e6 * static_cast<double>(pool().width()) / kMakingOverDrawing;
  double planned = 0;
  size_t taken = 0;
  while (taken < wanted.size() && (taken == 0 || planned + layers_.costBefore(wanted[taken].place.key) <= budget))
    planned += layers_.costBefore(wanted[taken++].place.key);

  // Each picture is drawn in pieces too, split by its pixels only: one
  // picture of a whole busy background would otherwise keep one thread
  // busy long after the rest, and each piece takes in all of the art's
  // outlines, so pieces of a small picture cost nearly what all of it does.
  PictureBatch batch(cache_, layers_.canvas(), &pixels_,
                     PictureBatch::Clock::now() + std::chrono::duration_cast<PictureBatch::Clock::duration>(
                                                      std::chrono::duration<double, std::milli>(milliseconds)));
  for (size_t i = 0; i < taken; ++i) {
    const LayerCache::Place& place = wanted[i].place;
    const size_t n =
        std::min(bandsFor(place.layer.h), static_cast<size_t>(std::max(1.0, place.pixels() / kBandPixels)));
    batch.add(wanted[i], n, layers_.costBefore(place.key) * kMakingOverDrawing / static_cast<double>(n));
  }
  pool().run(batch.tasks(), [&](size_t i) { batch.run(i); });
  return batch.storeIn(layers_);
}

bool StageSurface::prepare(const rt::Runtime& runtime, double milliseconds) {
  if (!wanting_ || !useLayers_ || !surface_ || !(milliseconds > 0)) return false;
  const rt::Library& lib = runtime.library();
  const Letterbox box = Letterbox::fit(w_, h_, lib.width(), lib.height());
  const LayerCache::Canvas edges = layers_.canvas();
  // All the stage's art, the still art's too: its picture is made again
  // whenever a leaf under the moving ones changes.
  auto wanted = survey(runtime, box, nullptr, edges.left, edges.top, edges.right, edges.bottom, edges, true);
  const size_t made = make(wanted, milliseconds);
  // None made (no memory for any) waits for the next large repaint.
  wanting_ = made > 0 && made < wanted.size();
  return made > 0;
}

void StageSurface::pictureFirst(const std::vector<CairoPainter::Wanted>& unheld, int top, int bottom, size_t count,
                                PictureBatch& early) {
  // A piece bigger than a thread's share of the area would hold the frame
  // up longer than the bands it spares.
  const double most = static_cast<double>(layers_.canvas().right - layers_.canvas().left) * (bottom - top) /
                      static_cast<double>(pool().width());
  size_t bytes = 0;
  for (const auto& w : unheld) {
    const LayerCache::Place& p = w.place;
    const double pixels = p.pixels();
    // Art that moves shows under a new key each frame: a picture of it
    // would be made for one frame only.
    if (layers_.drawnLastFrame(w.art->id()) && layers_.costBefore(p.key) < 0) continue;
    // The bands its rows cross, each taking in all its items again.
    size_t crossed = 0;
    for (size_t i = 0; i < count; ++i) {
      const auto [from, to] = BandPool::rows(top, bottom, i, count);
      crossed += p.top < to && p.bottom > from;
    }
    if (crossed < 2) continue;
    const double spared = static_cast<double>(crossed - 1) * static_cast<double>(w.art->items().size()) * kBandItemNs;
    const auto size = static_cast<size_t>(pixels) * 4;
    if (spared < kPictureNs + pixels * kPictureNsPerPixel + layers_.copyCost(pixels) || !layers_.roomFor(bytes + size))
      continue;
    // In a few pieces, so that one picture of much art is not a long wait
    // for the bands that copy it: each piece still crosses fewer rows than
    // the bands' share of it.
    const size_t pieces = std::max<size_t>(1, crossed / kBandsPerPiece);
    if (pixels / static_cast<double>(pieces) > most) continue;
    bytes += size;
    early.add(w, pieces);
  }
}

void StageSurface::paintArea(const rt::Runtime& runtime, const Letterbox& box, cairo_surface_t* target,
                             cairo_surface_t* still, const std::unordered_set<const rt::DisplayObject*>* skip,
                             double left, double top, double right, double bottom) {
  const LayerCache::Canvas& edges = layers_.canvas();
  const int y0 = std::max(static_cast<int>(top), edges.top), y1 = std::min(static_cast<int>(bottom), edges.bottom);
  if (y0 >= y1) return;
  cairo_surface_flush(target);
  if (still) cairo_surface_flush(still);
  // As wide as the stage, as the clip of an area painted in one piece is.
  const LayerCache::Canvas area{edges.left, y0, edges.right, y1};
  const bool large = (right - left) * (y1 - y0) >= kBandPixels;
  // Bands are drawn with layers only. A band's clip changes where cairo
  // starts each row of a gradient, and so its rounding: by a level, now and
  // then, inside the gradient. Pictures of art differ from its outlines by
  // as much anyway, while from the outlines alone the picture stays exactly
  // that of one paint.
  const bool banded = large && useLayers_;
  const size_t count = banded ? bandsFor(y1 - y0) : 1;
  // Pictures of art seen before are not made here but in the pause after
  // the frame (prepare()): on a new screen the bands have all its art to
  // draw from the outlines already. Only art that costs the bands more to
  // draw than a picture of it is made now, beside them.
  PictureBatch early(cache_, layers_.canvas(), &pixels_);
  if (banded) {
    std::vector<CairoPainter::Wanted> unheld;
    if (!survey(runtime, box, skip, left, y0, right, y1, area, false, &unheld).empty()) wanting_ = true;
    pictureFirst(unheld, y0, y1, count, early);
  }
  std::vector<CairoPainter::Costs> costs(count);
  std::vector<std::vector<std::pair<double, double>>> copies(count);
  auto paintBand = [&](size_t i) {
    const auto [from, to] = BandPool::rows(y0, y1, i, count);
    cairo_surface_t* mine = count > 1 ? CairoPainter::over(target) : target;
    cairo_surface_t* under = still && count > 1 ? CairoPainter::over(still) : still;
    cairo_t* c = cairo_create(mine);
    {
      CairoPainter painter(c, &cache_);
      if (useLayers_) {
        painter.useLayers(&layers_, &pixels_);
        if (banded) painter.drawBand(area, &early);
      }
      painter.skip(skip);
      paintRows(runtime, c, painter, under, box, left, from, right, to);
      costs[i] = painter.costs();
      copies[i] = painter.copies();
    }
    cairo_destroy(c);
    if (mine != target) cairo_surface_destroy(mine);
    if (under != still) cairo_surface_destroy(under);
  };
  // The pictures' tasks come first, so a picture a band waits for is one
  // a thread has begun.
  const size_t pictures = early.tasks();
  if (count > 1 || pictures > 0) {
    pool().run(pictures + count, [&](size_t i) {
      if (i < pictures) {
        early.run(i);
      } else {
        paintBand(i - pictures);
      }
    });
  } else {
    paintBand(0);
  }
  early.storeIn(layers_);
  cairo_surface_mark_dirty(target);
  // Art the bands cut was timed in pieces: its cost is what they add up to.
  CairoPainter::Costs total;
  for (const auto& b : costs)
    for (const auto& [key, ns] : b) total[key] += ns;
  for (const auto& [key, ns] : total) layers_.sawCost(key, ns);
  for (const auto& band : copies)
    for (const auto& [pixels, ns] : band) layers_.timedCopy(pixels, ns);
}

bool StageSurface::paint(const rt::Runtime& runtime, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  bool resized = false;
  if (!surface_ || width != w_ || height != h_) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
      w_ = h_ = 0;
      return false;
    }
    w_ = width;
    h_ = height;
    resized = true;
    damage_.invalidate();
  }
  const rt::Library& lib = runtime.library();
  const rt::Rect stage = rt::Rect::ltrb(0, 0, lib.width(), lib.height());
  const auto rects = damage_.update(*runtime.root(), stage);
  changed_.clear();
  if (rects.empty() && !resized) return false;

  cairo_t* cr = cairo_create(surface_);
  if (resized) {
    cairo_set_source_rgb(cr, 0, 0, 0);  // the letterbox bars
    cairo_paint(cr);
    changed_.push_back({0, 0, width, height});
  }
  const Letterbox box = Letterbox::fit(width, height, lib.width(), lib.height());
  // Each area is painted on its own, so two small changes far apart do not
  // repaint everything between them, and on whole device pixels. The stage's
  // own edge is cut on whole pixels too, so the bars stay black whatever the
  // art does near it.
  //
  // cairo's anti-aliasing of a fill that a clip cuts at the side differs by a
  // few levels, along the whole row, from the same fill uncut: cutting adds
  // edges that change how the row is sampled. A cut at the top or bottom
  // changes nothing. So an area is painted into the scratch picture under a
  // clip as wide as the stage and only its own rows, with the art that
  // reaches into the area, and just the area is copied over: the pixels are
  // those a full repaint gives, and no seam shows where areas meet.
  const double sl = std::round(box.offsetX), st = std::round(box.offsetY);
  const double sr = std::round(box.offsetX + lib.width() * box.scale),
               sb = std::round(box.offsetY + lib.height() * box.scale);
  if (!scratch_ || resized) {
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(scratch_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(scratch_);
      scratch_ = nullptr;
      cairo_destroy(cr);
      damage_.invalidate();
      return false;
    }
  }
  const LayerCache::Canvas canvas{static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr),
                                  static_cast<int>(sb)};
  layers_.setCanvas(canvas);
  const size_t stageBytes =
      4 * static_cast<size_t>(canvas.right - canvas.left) * static_cast<size_t>(canvas.bottom - canvas.top);
  layers_.setBudget(kLayerBudgetStages * stageBytes);
  // A stage's worth of memory kept for the pictures a change brings.
  pixels_.setKeep(stageBytes);
  keepStillArt(runtime, box, rt::Rect::ltrb(sl, st, sr, sb), resized);
  {
    for (const rt::Rect& r : rects) {
      const double l = std::floor(r.left * box.scale + box.offsetX), t = std::floor(r.top * box.scale + box.offsetY);
      const double rr = std::ceil(r.right * box.scale + box.offsetX), b = std::ceil(r.bottom * box.scale + box.offsetY);
      // An area as wide as the stage is painted straight into the picture:
      // its rows are all the scratch picture would have handed over.
      const bool wide = l <= sl && rr >= sr;
      paintArea(runtime, box, wide ? surface_ : scratch_, still_.count() > 0 ? still_surface_ : nullptr,
                still_.count() > 0 ? &still_.leaves() : nullptr, l, t, rr, b);
      if (!resized) {
        const int x0 = static_cast<int>(std::max(l, sl)), y0 = static_cast<int>(std::max(t, st));
        const int x1 = static_cast<int>(std::min(rr, sr)), y1 = static_cast<int>(std::min(b, sb));
        if (x0 < x1 && y0 < y1) changed_.push_back({x0, y0, x1 - x0, y1 - y0});
      }
      if (wide) continue;
      cairo_save(cr);
      cairo_rectangle(cr, l, t, rr - l, b - t);
      cairo_clip(cr);
      cairo_rectangle(cr, sl, st, sr - sl, sb - st);
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, scratch_, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  cache_.endFrame();
  layers_.endFrame();
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  return true;
}

}  // namespace platform
