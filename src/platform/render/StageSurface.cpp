#include "render/StageSurface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "render/AheadSurvey.h"
#include "render/BandPainter.h"
#include "render/CairoPainter.h"
#include "render/LayerSurvey.h"
#include "render/LayeredPainter.h"
#include "render/Letterbox.h"
#include "runtime/Runtime.h"

namespace platform {

namespace {

rt::Rect stageRegion(const Letterbox& box, double left, double top, double right, double bottom) {
  return StagePlan::stageRegion(box, {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                                      static_cast<int>(bottom)});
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
  if (still_next_) cairo_surface_destroy(still_next_);
}

const unsigned char* StageSurface::pixels() const {
  return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

int StageSurface::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

void StageSurface::useLayers(bool on) {
  if (on != useLayers_) plan_.invalidate();
  useLayers_ = on;
  if (!on) layers_.clear();
}

void StageSurface::keepStillArt(const rt::Runtime& runtime, const StagePlan::Frame& frame,
                                const std::vector<PixelBox>& restyled) {
  if (frame.resized) {
    for (cairo_surface_t** s : {&still_surface_, &still_next_})
      if (*s) {
        cairo_surface_destroy(*s);
        *s = nullptr;
      }
  }
  // A picture the pauses have not made yet waits for one as long as what
  // it would hold keeps still.
  const size_t kept = frame.resized ? 0 : plan_.damage().lowestMove();
  stillDue_ = std::max(std::min(stillDue_, kept), frame.stillBelowDue);
  // A picture made in part is begun again once any of what it holds
  // changed.
  if (stillNextCount_ > 0 &&
      (stillDue_ != stillNextCount_ || !still_next_ || !plan_.damage().changesBelow(stillNextCount_).empty()))
    stillNextCount_ = 0;
  restyleStill(runtime, frame.box, frame.stage, restyled);
  // Its leaves that changed in place are painted again in it, as a whole
  // repaint of its leaves paints them.
  const StillArt& still = plan_.stillBelow();
  if (still.count() == 0 || !still_surface_ || frame.stillBelowAreas.empty()) return;
  const auto above = still.others(plan_.damage(), still.count());
  for (const PixelBox& r : frame.stillBelowAreas)
    paintArea(runtime, frame.box, still_surface_, nullptr, &above, frame.stage.left, r.top, frame.stage.right,
              r.bottom, false);
}

bool StageSurface::makeStillArt(const rt::Runtime& runtime,
                                std::optional<std::chrono::steady_clock::time_point> deadline) {
  StillArt& still = plan_.stillBelow();
  const size_t count = stillDue_;
  if (count <= still.count()) {
    stillDue_ = stillNextCount_ = 0;
    return false;
  }
  const rt::Library& lib = runtime.library();
  const Letterbox box = Letterbox::fit(w_, h_, lib.width(), lib.height());
  const PixelBox& stage = layers_.canvas();
  cairo_surface_t*& into = deadline ? still_next_ : still_surface_;
  if (!into) {
    into = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    if (cairo_surface_status(into) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(into);
      into = nullptr;
      stillDue_ = stillNextCount_ = 0;
      return false;
    }
  }
  const auto above = still.others(plan_.damage(), count);
  if (!deadline) {
    // Under the same clip as a full repaint of the stage, so these pixels
    // are the ones a full repaint has when it reaches the first moving leaf.
    paintArea(runtime, box, into, nullptr, &above, stage.left, stage.top, stage.right, stage.bottom, false);
  } else {
    if (stillNextCount_ != count) {
      stillNextCount_ = count;
      stillNextRow_ = stage.top;
    }
    // Pieces on whole strips, so each row is painted under the clip a
    // whole repaint paints it under; another begins while the last one's
    // time would still end by the deadline.
    const int rows = stripRows() * kStillPieceStrips;
    using Clock = std::chrono::steady_clock;
    Clock::duration last{};
    do {
      const auto begun = Clock::now();
      const int to = std::min<int>(stage.bottom, stillNextRow_ + rows);
      paintArea(runtime, box, into, nullptr, &above, stage.left, stillNextRow_, stage.right, to, false);
      stillNextRow_ = to;
      last = Clock::now() - begun;
    } while (stillNextRow_ < stage.bottom && Clock::now() + last <= *deadline);
    if (stillNextRow_ < stage.bottom) return true;
    std::swap(still_surface_, still_next_);
    // Until the next is begun, its pixels go back.
    if (still_next_) {
      cairo_surface_destroy(still_next_);
      still_next_ = nullptr;
    }
  }
  stillDue_ = stillNextCount_ = 0;
  still.hold(plan_.damage(), count);
  return true;
}

void StageSurface::restyleStill(const rt::Runtime& runtime, const Letterbox& box, const PixelBox& stage,
                                const std::vector<PixelBox>& restyled) {
  // Art of the held picture now drawn otherwise: those rows of it are
  // painted again, as a whole repaint of its leaves paints them.
  const StillArt& still = plan_.stillBelow();
  if (restyled.empty()) return;
  // So are the rows a picture made in part has of it.
  if (stillNextCount_ > 0) {
    const auto above = still.others(plan_.damage(), stillNextCount_);
    for (const PixelBox& r : restyled)
      if (r.top < stillNextRow_)
        paintArea(runtime, box, still_next_, nullptr, &above, stage.left, r.top, stage.right,
                  std::min(r.bottom, stillNextRow_), false);
  }
  if (still.count() == 0 || !still_surface_) return;
  const auto above = still.others(plan_.damage(), still.count());
  for (const PixelBox& r : restyled)
    paintArea(runtime, box, still_surface_, nullptr, &above, stage.left, r.top, stage.right, r.bottom, false);
}

void StageSurface::paintOnScreen(const rt::Runtime& runtime, const Letterbox& box, const PixelBox& stage,
                                 const PixelBox& a, std::vector<PixelRect>* shown) {
  const StillArt& still = plan_.stillBelow();
  const double sl = stage.left, st = stage.top, sr = stage.right, sb = stage.bottom;
  const double l = a.left, t = a.top, rr = a.right, b = a.bottom;
  // An area as wide as the stage is painted straight into the picture:
  // its rows are all the scratch picture would have handed over.
  const bool wide = l <= sl && rr >= sr;
  paintArea(runtime, box, wide ? surface_ : scratch_, still.count() > 0 ? still_surface_ : nullptr,
            still.count() > 0 ? &still.leaves() : nullptr, l, t, rr, b, !wide);
  if (shown) {
    // All the rows of its strips, where it was painted straight in.
    const auto [y0, y1] = wide ? onStrips(a.top, a.bottom)
                               : std::pair{static_cast<int>(std::max(t, st)), static_cast<int>(std::min(b, sb))};
    const int x0 = static_cast<int>(std::max(l, sl)), x1 = static_cast<int>(std::min(rr, sr));
    if (x0 < x1 && y0 < y1) shown->push_back({x0, y0, x1 - x0, y1 - y0});
  }
  if (wide) return;
  cairo_t* cr = cairo_create(surface_);
  cairo_rectangle(cr, l, t, rr - l, b - t);
  cairo_clip(cr);
  cairo_rectangle(cr, sl, st, sr - sl, sb - st);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, scratch_, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void StageSurface::restyleNow(const rt::Runtime& runtime) {
  const rt::Library& lib = runtime.library();
  const Letterbox box = Letterbox::fit(w_, h_, lib.width(), lib.height());
  const PixelBox stage = layers_.canvas();
  for (int pass = 0; pass < kRestylePasses; ++pass) {
    std::vector<PixelBox> more = layers_.takeRestyled();
    distinct(more);
    if (more.empty()) return;
    restyleStill(runtime, box, stage, more);
    for (const PixelBox& a : more) paintOnScreen(runtime, box, stage, a, &restyledShown_);
  }
}

void StageSurface::distinct(std::vector<PixelBox>& boxes) {
  for (size_t i = 1; i < boxes.size();) {
    if (std::find(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(i), boxes[i]) !=
        boxes.begin() + static_cast<std::ptrdiff_t>(i)) {
      boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void StageSurface::paintRows(const rt::Runtime& runtime, cairo_t* sc, CairoPainter& painter, cairo_surface_t* still,
                             const Letterbox& box, double left, double top, double right, double bottom,
                             double drawTop, double drawBottom) {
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
  runtime.renderRegion(painter, stageRegion(box, left, drawTop, right, drawBottom));
  cairo_restore(sc);
}

BandPool& StageSurface::pool() {
  if (!bands_) bands_ = std::make_unique<BandPool>();
  return *bands_;
}

int StageSurface::stripRows() const {
  const LayerCache::Canvas& edges = layers_.canvas();
  return std::max(kMinStripRows, (edges.bottom - edges.top + kStrips - 1) / kStrips);
}

std::pair<int, int> StageSurface::onStrips(int top, int bottom) const {
  const LayerCache::Canvas& edges = layers_.canvas();
  top = std::max(top, edges.top);
  bottom = std::min(bottom, edges.bottom);
  if (top >= bottom || !useLayers_) return {top, bottom};
  const int strip = stripRows();
  return {edges.top + (top - edges.top) / strip * strip,
          std::min(edges.bottom, edges.top + (bottom - edges.top + strip - 1) / strip * strip)};
}

size_t StageSurface::bandsFor(int rows) {
  return static_cast<size_t>(std::clamp(rows / kBandRows, 1, static_cast<int>(kMaxBands)));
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
    LayerSurvey walk(c, &cache_, layers_, area, twice);
    walk.skip(skip);
    placeStage(c, box);
    runtime.renderRegion(walk, stageRegion(box, left, top, right, bottom));
    wanted = walk.wanted();
    if (unheld) *unheld = walk.unheld();
  }
  cairo_destroy(c);
  cairo_surface_destroy(none);
  return wanted;
}

size_t StageSurface::make(std::vector<CairoPainter::Wanted>& wanted, double milliseconds,
                          std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (wanted.empty()) return 0;
  // The costliest first, by what drawing each from its outlines cost, as
  // many as the threads can make in the time given: the rest wait for the
  // next pause. Ordered by that cost, not by size, since a small picture
  // can hold many soft gradients.
  std::stable_sort(wanted.begin(), wanted.end(), [&](const auto& a, const auto& b) {
    return layers_.costBefore(a.place.key) > layers_.costBefore(b.place.key);
  });
  const double budget = milliseconds * 1e6 * kPlannedThreads / kMakingOverDrawing;
  double planned = 0;
  size_t taken = 0;
  while (taken < wanted.size() && (taken == 0 || planned + layers_.costBefore(wanted[taken].place.key) <= budget))
    planned += layers_.costBefore(wanted[taken++].place.key);

  // Each picture is drawn in pieces too, split by its pixels only: one
  // picture of a whole busy background would otherwise keep one thread
  // busy long after the rest, and each piece takes in all of the art's
  // outlines, so pieces of a small picture cost nearly what all of it does.
  PictureBatch batch(cache_, layers_.canvas(), &pixels_, deadline);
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
  return prepare(runtime, milliseconds,
                 std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double, std::milli>(milliseconds)));
}

bool StageSurface::prepare(const rt::Runtime& runtime, double milliseconds,
                           std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!surface_ || !(milliseconds > 0)) return false;
  // The still art's picture spares every frame after it the most.
  // Where pictures made here change how art on the screen is drawn, the
  // screen is painted again here too, not in the next frame.
  if (makeStillArt(runtime, deadline)) {
    restyleNow(runtime);
    return true;
  }
  if (!useLayers_) return false;
  const bool made = prepareArt(runtime, milliseconds, deadline);
  restyleNow(runtime);
  return made;
}

bool StageSurface::prepareArt(const rt::Runtime& runtime, double milliseconds,
                              std::optional<std::chrono::steady_clock::time_point> deadline) {
  // What the frames drew comes first: it is on the screen now.
  if (!wanting_) return prepareAhead(runtime, milliseconds, deadline);
  const rt::Library& lib = runtime.library();
  const Letterbox box = Letterbox::fit(w_, h_, lib.width(), lib.height());
  const LayerCache::Canvas edges = layers_.canvas();
  // All the stage's art, the still art's too: its picture is made again
  // whenever a leaf under the moving ones changes.
  auto wanted = survey(runtime, box, nullptr, edges.left, edges.top, edges.right, edges.bottom, edges, true);
  const size_t made = make(wanted, milliseconds, deadline);
  // None made (no memory for any) waits for the next large repaint.
  wanting_ = made > 0 && made < wanted.size();
  return made > 0;
}

bool StageSurface::prepareAhead(const rt::Runtime& runtime, double milliseconds,
                                std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::vector<rt::Upcoming> next = runtime.upcoming();
  if (next != ahead_) {
    layers_.dropAhead();
    ahead_ = std::move(next);
    aheadDue_ = !ahead_.empty();
  }
  if (!aheadDue_) return false;
  const rt::Library& lib = runtime.library();
  const Letterbox box = Letterbox::fit(w_, h_, lib.width(), lib.height());
  cairo_surface_t* none = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* c = cairo_create(none);
  std::vector<CairoPainter::Wanted> wanted;
  std::unordered_set<LayerCache::Key, LayerCache::KeyHash> shown;
  {
    // What the screen shows now keeps its pictures.
    AheadSurvey now(c, &cache_, layers_);
    placeStage(c, box);
    runtime.render(now);
    shown = now.held();
  }
  {
    AheadSurvey walk(c, &cache_, layers_);
    // The nearest change first: its pictures take the room before the rest.
    for (const rt::Upcoming& u : ahead_)
      if (const rt::DisplayObject* sketch = runtime.sketch(u)) rt::Runtime::renderSketch(u, *sketch, walk);
    wanted = walk.wanted();
  }
  cairo_destroy(c);
  cairo_surface_destroy(none);
  // In the order met, as many as fit the room left and the time: what the
  // pictures take is reckoned before they are cut to what their art
  // covers, so each batch fits whatever the cut leaves.
  const size_t limit = layers_.budget() / StagePlan::kLayerBudgetStages * kAheadStages;
  // Pictures of art the screen no longer shows (screens and stages left
  // behind) make way for them.
  size_t wantedBytes = 0;
  for (const CairoPainter::Wanted& w : wanted) wantedBytes += static_cast<size_t>(w.place.pixels()) * 4;
  layers_.freeFor(std::min(wantedBytes, limit - std::min(limit, layers_.aheadBytes())),
                  [&](const LayerCache::Key& key) { return shown.count(key) > 0; });
  const size_t free = layers_.budget() - std::min(layers_.budget(), layers_.bytes());
  size_t room = std::min(free, limit - std::min(limit, layers_.aheadBytes()));
  const double budget = milliseconds * 1e6 * kPlannedThreads / kMakingOverDrawing;
  double planned = 0;
  PictureBatch batch(cache_, layers_.canvas(), &pixels_, deadline);
  size_t fitting = 0;
  for (const CairoPainter::Wanted& w : wanted) {
    const auto bytes = static_cast<size_t>(w.place.pixels()) * 4;
    if (bytes > room) continue;
    ++fitting;
    if (!batch.empty() && planned + w.place.cost > budget) continue;
    room -= bytes;
    planned += w.place.cost;
    const size_t n =
        std::min(bandsFor(w.place.layer.h), static_cast<size_t>(std::max(1.0, w.place.pixels() / kBandPixels)));
    batch.add(w, n, w.place.cost * kMakingOverDrawing / static_cast<double>(n));
  }
  if (batch.empty()) {
    aheadDue_ = false;
    return false;
  }
  pool().run(batch.tasks(), [&](size_t i) { batch.run(i); });
  const size_t made = batch.storeAheadIn(layers_, limit);
  // Done once all that fits is made, or when none could be (no memory).
  aheadDue_ = made > 0 && made < fitting;
  return made > 0;
}

void StageSurface::pictureFirst(const std::vector<CairoPainter::Wanted>& unheld, int top, int bottom, int strip,
                                const LayerCache::Canvas& shown, PictureBatch& early) {
  // A piece bigger than a thread's share of the area would hold the frame
  // up longer than the bands it spares.
  const double most = static_cast<double>(layers_.canvas().right - layers_.canvas().left) * (bottom - top) /
                      kPlannedThreads;
  size_t bytes = 0;
  for (const auto& w : unheld) {
    const LayerCache::Place& p = w.place;
    const double pixels = p.pixels();
    if (!shown.contains(w.shown)) continue;
    // Art that moves shows under a new key each frame: a picture of it
    // would be made for one frame only.
    if (layers_.drawnLastFrame(w.art->id()) && layers_.costBefore(p.key) < 0) continue;
    // The bands its rows cross, each taking in all its items again.
    size_t crossed = 0;
    for (int from = top; from < bottom; from += strip)
      crossed += p.top < std::min(bottom, from + strip) && p.bottom > from;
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
                             double left, double top, double right, double bottom, bool areaOnly) {
  const LayerCache::Canvas& edges = layers_.canvas();
  // Plain names, not a structured binding: clang 14 cannot capture one.
  const std::pair<int, int> rows = onStrips(static_cast<int>(top), static_cast<int>(bottom));
  const int y0 = rows.first, y1 = rows.second;
  if (y0 >= y1) return;
  cairo_surface_flush(target);
  if (still) cairo_surface_flush(still);
  // As wide as the stage, as the clip of an area painted in one piece is.
  const LayerCache::Canvas area{edges.left, y0, edges.right, y1};
  // What of it reaches the screen.
  const LayerCache::Canvas shown{std::max(static_cast<int>(left), edges.left), y0,
                                 std::min(static_cast<int>(right), edges.right), y1};
  const bool large = (right - left) * (y1 - y0) >= kBandPixels;
  // Strips are drawn with layers only, whose own radial gradients come
  // out the same in any strip; from the outlines alone the picture stays
  // exactly that of one paint. A large area's strips are painted at once.
  const int strip = useLayers_ ? stripRows() : y1 - y0;
  const size_t count = static_cast<size_t>((y1 - y0 + strip - 1) / strip);
  const bool banded = large && useLayers_;
  // Pictures of art seen before are not made here but in the pause after
  // the frame (prepare()): on a new screen the bands have all its art to
  // draw from the outlines already. Only art that costs the bands more to
  // draw than a picture of it is made now, beside them.
  PictureBatch early(cache_, layers_.canvas(), &pixels_);
  if (banded) {
    std::vector<CairoPainter::Wanted> unheld;
    if (!survey(runtime, box, skip, left, y0, right, y1, area, false, &unheld).empty()) wanting_ = true;
    pictureFirst(unheld, y0, y1, strip, shown, early);
  }
  std::vector<BandPainter::Seen> seen(count);
  std::vector<BandPainter::Outlined> outlined(count), copied(count);
  bool wants = false;
  auto paintBand = [&](size_t i) {
    const int from = y0 + static_cast<int>(i) * strip, to = std::min(y1, from + strip);
    // On the pool's threads, each through a surface of its own.
    cairo_surface_t* mine = banded ? CairoPainter::over(target) : target;
    cairo_surface_t* under = still && banded ? CairoPainter::over(still) : still;
    cairo_t* c = cairo_create(mine);
    auto paintWith = [&](CairoPainter& painter) {
      painter.skip(skip);
      painter.shareMasks(&masks_);
      paintRows(runtime, c, painter, under, box, left, from, right, to, areaOnly ? std::max<double>(from, top) : from,
                areaOnly ? std::min<double>(to, bottom) : to);
    };
    if (banded) {
      BandPainter painter(c, &cache_, layers_, area, &early);
      paintWith(painter);
      seen[i] = painter.seen();
      outlined[i] = painter.outlined();
      copied[i] = painter.copied();
    } else if (useLayers_) {
      LayeredPainter painter(c, &cache_, layers_);
      paintWith(painter);
      wants = wants || painter.wantsPictures();
    } else {
      CairoPainter painter(c, &cache_);
      paintWith(painter);
    }
    cairo_destroy(c);
    if (mine != target) cairo_surface_destroy(mine);
    if (under != still) cairo_surface_destroy(under);
  };
  // The pictures' tasks come first, so a picture a band waits for is one
  // a thread has begun.
  const size_t pictures = early.tasks();
  if (banded) {
    pool().run(pictures + count, [&](size_t i) {
      if (i < pictures) {
        early.run(i);
      } else {
        paintBand(i - pictures);
      }
    });
  } else {
    for (size_t i = 0; i < count; ++i) paintBand(i);
  }
  // Before the pictures made beside the bands go in, so that any art they
  // hold that a band drew from outlines is painted again.
  for (const auto& band : outlined)
    for (const auto& [key, box] : band) layers_.drewOutlines(key, box);
  for (const auto& band : copied)
    for (const auto& [key, box] : band) layers_.find(key, &box);
  early.storeIn(layers_);
  cairo_surface_mark_dirty(target);
  if (wants) wanting_ = true;
  for (const auto& band : seen) {
    for (const auto& [key, ns] : band) {
      layers_.sawCost(key, ns);
      outlinesCost_ += ns;
    }
  }
}

bool StageSurface::paintWhole(const rt::Runtime& runtime, cairo_surface_t* into) {
  if (!surface_) return false;
  const rt::Library& lib = runtime.library();
  const Letterbox box = Letterbox::fit(w_, h_, lib.width(), lib.height());
  const PixelBox& stage = layers_.canvas();
  cairo_surface_flush(into);
  cairo_t* cr = cairo_create(into);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  if (useLayers_) {
    // Only read the cache, as a band does; the whole stage is its area.
    // Strip by strip, as every paint with layers goes.
    const int strip = stripRows();
    for (int from = stage.top; from < stage.bottom; from += strip) {
      BandPainter painter(cr, &cache_, layers_, stage);
      painter.shareMasks(&masks_);
      const int to = std::min(stage.bottom, from + strip);
      paintRows(runtime, cr, painter, nullptr, box, stage.left, from, stage.right, to, from, to);
    }
  } else {
    CairoPainter painter(cr, &cache_);
    painter.shareMasks(&masks_);
    paintRows(runtime, cr, painter, nullptr, box, stage.left, stage.top, stage.right, stage.bottom, stage.top,
              stage.bottom);
  }
  cairo_destroy(cr);
  cairo_surface_mark_dirty(into);
  return true;
}

bool StageSurface::paint(const rt::Runtime& runtime, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const bool resized = !surface_ || width != w_ || height != h_;
  if (resized) {
    for (cairo_surface_t** s : {&surface_, &scratch_}) {
      if (*s) cairo_surface_destroy(*s);
      *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
      if (cairo_surface_status(*s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(*s);
        *s = nullptr;
      }
    }
    if (!surface_ || !scratch_) {
      w_ = h_ = 0;
      plan_.invalidate();
      return false;
    }
    w_ = width;
    h_ = height;
    plan_.invalidate();
  }
  // Where the pictures of art changed since the last frame, the screen
  // shows their art drawn the other way: repainted as if it had changed.
  // Pictures not drawn for a while go first, so their places are among them.
  layers_.dropIdle();
  std::vector<PixelBox> restyled = layers_.takeRestyled();
  if (resized) restyled.clear();
  // Several pictures of one zone's art often share a place: painted once,
  // it shows them all.
  distinct(restyled);
  const auto planned = plan_.plan(runtime, width, height, restyled);
  // What the pauses painted again is shown with this frame.
  changed_ = std::exchange(restyledShown_, {});
  if (resized) changed_.clear();
  outlinesCost_ = 0;
  if (!planned) return !changed_.empty();
  const StagePlan::Frame& frame = *planned;
  const Letterbox& box = frame.box;
  const PixelBox& stage = frame.stage;

  cairo_t* cr = cairo_create(surface_);
  if (frame.resized) {
    cairo_set_source_rgb(cr, 0, 0, 0);  // the letterbox bars
    cairo_paint(cr);
    changed_.push_back({0, 0, width, height});
  }
  // cairo's anti-aliasing of a fill that a clip cuts at the side differs by a
  // few levels, along the whole row, from the same fill uncut: cutting adds
  // edges that change how the row is sampled. A cut at the top or bottom
  // changes the rows near it: cairo samples the clip's first row finer, and
  // builds a stroke's outline otherwise where it turns past the cut. So an
  // area is painted into the scratch picture under a clip as wide as the
  // stage, strip by strip (onStrips()), with the art that reaches into the
  // area, and just the area is copied over: each row is painted under the
  // clip it always is, so the pixels are those a full repaint gives, and no
  // seam shows where areas meet.
  layers_.setCanvas(stage);
  layers_.setBudget(frame.layerBudget);
  // A stage's worth of memory kept for the pictures a change brings.
  pixels_.setKeep(frame.layerBudget / StagePlan::kLayerBudgetStages);
  keepStillArt(runtime, frame, restyled);
  auto paintOne = [&](const PixelBox& a) {
    paintOnScreen(runtime, box, stage, a, frame.resized ? nullptr : &changed_);
  };
  for (const PixelBox& a : frame.areas) paintOne(a);
  // Pictures made beside the bands, or dropped to make room for them, change
  // how art elsewhere on the screen is drawn now: those places are painted
  // again in this frame, so it shows what a whole repaint would. A repaint
  // with pictures made rarely makes more; what is left waits a frame.
  for (int pass = 0; pass < kRestylePasses; ++pass) {
    const std::vector<PixelBox> more = layers_.takeRestyled();
    if (more.empty()) break;
    restyleStill(runtime, box, stage, more);
    for (const PixelBox& a : more) paintOne(a);
  }
  cache_.endFrame();
  masks_.endFrame();
  layers_.endFrame(false);
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  // The game may have said what comes next: the pauses see to it.
  if (!aheadDue_ && useLayers_ && runtime.upcoming() != ahead_) aheadDue_ = true;
  return true;
}

}  // namespace platform
