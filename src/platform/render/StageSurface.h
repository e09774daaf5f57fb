#pragma once

#include <cairo.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "render/BandPool.h"
#include "render/CairoPainter.h"
#include "render/CairoPathCache.h"
#include "render/LayerCache.h"
#include "render/Letterbox.h"
#include "render/PictureBatch.h"
#include "render/PixelPool.h"
#include "render/StagePlan.h"
#include "runtime/Upcoming.h"

namespace rt {
class Runtime;
}

namespace platform {

// The window's picture: the stage letterboxed into a pixel buffer of the
// output's size. Each frame repaints only where the stage changed.
class StageSurface {
 public:
  StageSurface() = default;
  ~StageSurface();
  StageSurface(const StageSurface&) = delete;
  StageSurface& operator=(const StageSurface&) = delete;

  // Brings the picture up to date at w x h pixels; false if nothing changed
  // (or no buffer of that size could be made).
  bool paint(const rt::Runtime& runtime, int width, int height);
  // Makes pictures of costly art that the frames painted so far drew from
  // its outlines in two frames: what the next frames are likely to draw
  // again. Meant for the pause before the next frame is due, so a large
  // repaint (a new screen) never makes them itself. Starts no more work
  // once `milliseconds` have passed; what is left waits for the next
  // pause. The still art's picture (below), when one is due, comes first.
  // True if it made any.
  bool prepare(const rt::Runtime& runtime, double milliseconds);
  // The same with the work planned for `milliseconds` (by the cost model,
  // the same on any machine) and the clock's deadline apart: none lets the
  // plan run to its end however long it takes.
  bool prepare(const rt::Runtime& runtime, double milliseconds,
               std::optional<std::chrono::steady_clock::time_point> deadline);
  // Once the pictures of what the frames drew are made, the pauses make
  // those of what the game says may show next (rt::Runtime::upcoming()):
  // the art the next screens and stage show first, by the cost model and
  // within a share of the layer budget that drops no picture, so the frame
  // of a change copies its costly art. What was made for changes no longer
  // expected, and not drawn, goes.
  //
  // Whether prepare() has pictures to make.
  bool preparing() const { return stillDue_ > 0 || wanting_ || aheadDue_; }
  // Pictures made ahead and not drawn since take at most this many stages'
  // worth of pixels.
  static constexpr size_t kAheadStages = 2;
  // The pause a frame of the game at 30 a second leaves, at most, after
  // a paint.
  static constexpr double kPrepareMs = 12;

  // Everything is repainted next time (after the window was uncovered).
  // The layer cache stays: only the pixels on the screen were lost.
  void invalidate() { plan_.invalidate(); }

  // Whether costly art is drawn from kept pictures (the default) or always
  // from its outlines. The pictures equal the outlines' to within one level
  // per channel, on anti-aliased edges; what paint() leaves equals, byte for
  // byte, what a whole repaint with the same pictures gives.
  void useLayers(bool on);
  // The layer cache may hold this many stages' worth of pixels.
  static constexpr size_t kLayerBudgetStages = StagePlan::kLayerBudgetStages;
  const LayerCache& layers() const { return layers_; }
  // What the last paint() spent, by the cost model, on art it drew from its
  // outlines in large repaints, in nanoseconds: the part of a new screen's
  // first frame that pictures made ahead spare.
  double outlinesCost() const { return outlinesCost_; }

  // Whole device pixels the last paint() changed; a front end that shows
  // the picture by parts copies just these.
  struct PixelRect {
    int x, y, w, h;
  };
  const std::vector<PixelRect>& changed() const { return changed_; }

  // Paints the whole output, as the last paint() sized it, into `into` (an
  // image surface of that size) the way a whole repaint with the pictures
  // now kept draws it, changing nothing kept: what paint() must have left.
  // False when there is no output yet.
  bool paintWhole(const rt::Runtime& runtime, cairo_surface_t* into);

  cairo_surface_t* surface() const { return surface_; }
  const unsigned char* pixels() const;
  int stride() const;

 private:
  // The leaves below the lowest one that keeps changing are kept as one
  // picture, so a frame that moves a sticker over a busy stage draws the
  // sticker, not everything under it. Leaves that change in place only (a
  // zone's wipe, the paint a brush's trail uncovers) are held too, and
  // what changed among them is painted again in the picture each frame, so
  // a frame that moves the brush over them copies them. The picture is a
  // repaint of most of the stage, so a pause makes it (makeStillArt()),
  // never a frame: the frame notes that one is due.
  // Rows of a held picture whose art is now drawn otherwise (restyled) are
  // painted again.
  void keepStillArt(const rt::Runtime& runtime, const StagePlan::Frame& frame, const std::vector<PixelBox>& restyled);
  // Makes the picture due, of the leaves as the last frame drew them; true
  // if it made one or some of it. With a deadline it is made in pieces of
  // kStillPieceStrips strips into a picture of its own, as many as the
  // clock leaves room for, and takes the held one's place once whole: a
  // repaint of the whole stage at once would overrun a pause on a busy
  // machine.
  bool makeStillArt(const rt::Runtime& runtime, std::optional<std::chrono::steady_clock::time_point> deadline);
  // Fixed, not fitted to the time, so the pieces (and the pictures of art
  // painting them makes) are the same under any load.
  static constexpr int kStillPieceStrips = 5;
  void restyleStill(const rt::Runtime& runtime, const Letterbox& box, const PixelBox& stage,
                    const std::vector<PixelBox>& restyled);
  // Repaints area a of the screen over the still art's picture, noting in
  // `shown` (when given) the pixels it changed.
  void paintOnScreen(const rt::Runtime& runtime, const Letterbox& box, const PixelBox& stage, const PixelBox& a,
                     std::vector<PixelRect>* shown);
  // In a pause, after making pictures: paints again, in the still art's
  // picture and on the screen, the places where art is now drawn otherwise,
  // so the next frame does not; the next paint() reports them changed.
  void restyleNow(const rt::Runtime& runtime);
  // The pictures of art a pause makes (prepare() without the still art's).
  bool prepareArt(const rt::Runtime& runtime, double milliseconds,
                  std::optional<std::chrono::steady_clock::time_point> deadline);
  // Drops repeated boxes, keeping the first of each.
  static void distinct(std::vector<PixelBox>& boxes);
  // Times a frame paints again what its own pictures restyled.
  static constexpr int kRestylePasses = 2;
  // Both paint within the stage's edges on whole device pixels, the layer
  // cache's canvas, which paint() sets first.
  //
  // Repaints rows [top, bottom) of the picture cr draws on, over the
  // stage's width, with the art that reaches into columns [left, right)
  // of rows [drawTop, drawBottom), over the still art's picture or,
  // without one, the stage's background.
  void paintRows(const rt::Runtime& runtime, cairo_t* cr, CairoPainter& painter, cairo_surface_t* still,
                 const Letterbox& box, double left, double top, double right, double bottom, double drawTop,
                 double drawBottom);
  // The same on target, on whole strips, a large area's strips painted at
  // once after making side by side the pictures of art that painting them
  // wants. areaOnly: the caller takes only the area's own pixels from
  // target, so the art that reaches only the rest of its strips is left
  // out; otherwise all of the strips' rows come out whole.
  void paintArea(const rt::Runtime& runtime, const Letterbox& box, cairo_surface_t* target, cairo_surface_t* still,
                 const std::unordered_set<const rt::DisplayObject*>* skip, double left, double top, double right,
                 double bottom, bool areaOnly);
  // The pictures worth making for art reaching into the area, walked
  // under the transforms the bands draw with; twice and unheld as for
  // CairoPainter::survey.
  std::vector<CairoPainter::Wanted> survey(const rt::Runtime& runtime, const Letterbox& box,
                                           const std::unordered_set<const rt::DisplayObject*>* skip, double left,
                                           double top, double right, double bottom, const LayerCache::Canvas& area,
                                           bool twice, std::vector<CairoPainter::Wanted>* unheld = nullptr);
  // Lists in early, of the art without a picture in an area painted in
  // strips of `strip` rows from top to bottom, what is cheaper to draw
  // once into a picture, made beside the bands, than in every band it
  // crosses; only art wholly inside `shown`, the part of the area that
  // reaches the screen, so that none of it shows drawn the other way.
  void pictureFirst(const std::vector<CairoPainter::Wanted>& unheld, int top, int bottom, int strip,
                    const LayerCache::Canvas& shown, PictureBatch& early);
  // Makes the costliest of wanted on the threads, as many as the model
  // says fit the time (the deadline may stop it sooner); how many were
  // made (and stored, when the budget let them in).
  size_t make(std::vector<CairoPainter::Wanted>& wanted, double milliseconds,
              std::optional<std::chrono::steady_clock::time_point> deadline);
  // Makes, in a pause, pictures of what may show next; true if it made any.
  bool prepareAhead(const rt::Runtime& runtime, double milliseconds,
                    std::optional<std::chrono::steady_clock::time_point> deadline);
  // With layers, every paint of the stage goes in strips of stripRows()
  // device rows from the stage's top, each under a clip of all its rows
  // whatever part of it is wanted: cairo's coverage of a row near a clip's
  // top or bottom depends on where the clip cuts, so a row painted for any
  // area, band or whole repaint is painted under the same clip and comes
  // out the same. Rows [top, bottom) of the stage grown to whole strips
  // (only cut to the stage without layers).
  int stripRows() const;
  std::pair<int, int> onStrips(int top, int bottom) const;
  // How many pieces a picture's rows are drawn in: by the rows alone, so
  // that a thread slowed by other work holds up a small piece of the frame,
  // and what is made of the art is the same on any machine.
  static size_t bandsFor(int rows);
  BandPool& pool();
  // Areas this many device pixels or larger are painted in bands.
  static constexpr double kBandPixels = 96 * 1024;
  // What making a picture costs against drawing its art from the
  // outlines, about: the picture's memory is cleared, drawn in pieces and
  // cut to what its art covers.
  static constexpr double kMakingOverDrawing = 2;
  // What a band pays for each item of art it draws, whatever the item's
  // share of the band: cairo takes in its outline and sets up its paint.
  // Measured on this machine's release build, at 2x.
  static constexpr double kBandItemNs = 10000;
  // The threads a pause's plan counts on, whatever the machine has: what
  // is made in which pause follows the game alone.
  static constexpr double kPlannedThreads = 2;
  // What a picture made beside the bands costs on top of drawing its art:
  // a surface to set up and hand over, and for each of its pixels,
  // clearing it, finding what its art covers, memory the pool did not have.
  static constexpr double kPictureNs = 50000, kPictureNsPerPixel = 8;
  // Bands' worth of rows in a piece of such a picture.
  static constexpr size_t kBandsPerPiece = 3;
  // Strips in the stage's height, whatever its scale: a large repaint's
  // bands (more, and the walk of the tree and the outlines each takes in
  // eat what they spread), while a small area's strips are few rows more
  // than its own. Strips are never thinner than kMinStripRows.
  static constexpr int kStrips = 25, kMinStripRows = 16;
  // Rows in a piece of a picture, and pieces of one picture at most.
  static constexpr int kBandRows = 48;
  static constexpr size_t kMaxBands = 32;
  cairo_surface_t* surface_ = nullptr;
  cairo_surface_t* scratch_ = nullptr;
  cairo_surface_t* still_surface_ = nullptr;
  // The still art's next picture while the pauses make it: of how many
  // leaves (0: none begun) and down to which device row.
  cairo_surface_t* still_next_ = nullptr;
  size_t stillNextCount_ = 0;
  int stillNextRow_ = 0;
  StagePlan plan_{false, true};
  int w_ = 0, h_ = 0;
  std::vector<PixelRect> changed_;
  // What pauses painted again since the last paint().
  std::vector<PixelRect> restyledShown_;
  CairoPathCache cache_;
  TrailMasks masks_;
  // Before the cache, which gives the pool its memory back when it goes.
  PixelPool pixels_;
  LayerCache layers_;
  bool useLayers_ = true;
  // The leaves the still art's next picture holds; 0: none due.
  size_t stillDue_ = 0;
  // A large repaint found art worth a picture that has none.
  bool wanting_ = false;
  // What may show next, as the pictures made ahead were made for, and
  // whether some of its pictures may still be made.
  std::vector<rt::Upcoming> ahead_;
  bool aheadDue_ = false;
  double outlinesCost_ = 0;
  // Made on the first large repaint: small changes never need it.
  std::unique_ptr<BandPool> bands_;
};

}  // namespace platform
