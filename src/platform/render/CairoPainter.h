#pragma once

#include <cairo.h>

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "render/CairoPathCache.h"
#include "render/LayerCache.h"
#include "render/PixelPool.h"
#include "runtime/Painter.h"
#include "runtime/PainterState.h"

namespace platform {

class PictureBatch;

// Paints the display tree with cairo onto whatever surface cr targets.
//
// Opacity is multiplied into every colour drawn rather than composited
// through an offscreen group: it costs nothing per node, and overlapping
// parts of a faded node show through each other the way the editor's
// previews show them.
class CairoPainter : public rt::Painter {
 public:
  // cache may be shared across painters and frames; without one the
  // painter keeps its own for its lifetime.
  explicit CairoPainter(cairo_t* cr, CairoPathCache* cache = nullptr);
  ~CairoPainter() override;
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  void save() override;
  void restore() override;
  void transform(const rt::Matrix& m) override;
  void clip(const rt::Path& path) override;
  void fill(const rt::Path& path, const rt::Paint& paint, rt::FillRule rule) override;
  void stroke(const rt::Path& path, const rt::Paint& paint, const rt::StrokeStyle& style) override;
  void multiplyAlpha(double alpha) override;
  void drawGraphic(const rt::Graphic& g) override;

  // Art costly to draw against its area is drawn from, and kept in, the
  // layer cache (nullptr: always from outlines). The cache must outlive its
  // use; its canvas must be set.
  // Pictures are made on memory from pixels, when given.
  //
  // With layers, radial gradients are filled by fillRadial() rather than
  // by cairo, in the pictures and out of them: faster, and the same in any
  // band, but a level off cairo's now and then, as pictures of art may be
  // off its outlines.
  void useLayers(LayerCache* layers, PixelPool* pixels = nullptr) { layers_ = layers, pixels_ = pixels; }

  // Draws one band of `area` (device pixels: the whole area being
  // repainted, which decides whether art is mostly seen) while other
  // painters draw the other bands on other threads. The cache is then only
  // read, never changed: what drawing art from its outlines cost in this
  // band, and what copying its pictures cost, are left in costs() and
  // copies() for the caller to add up over the bands and hand the cache.
  // Pictures made beside the bands, if given, are copied once made.
  void drawBand(const LayerCache::Canvas& area, const PictureBatch* early = nullptr) {
    banded_ = true, area_ = area, early_ = early;
  }
  using Costs = std::unordered_map<LayerCache::Key, double, LayerCache::KeyHash>;
  const Costs& costs() const { return costs_; }
  const std::vector<std::pair<double, double>>& copies() const { return copies_; }

  // A picture this frame will want: art worth a picture that has none.
  struct Wanted {
    const rt::Graphic* art;
    LayerCache::Place place;
    rt::Matrix m;  // the device transform it is drawn under
  };
  // Draws nothing: walks the tree over `area` (as drawBand) to list in
  // `wanted` the pictures worth making, marks the pictures it finds as
  // drawn, and converts the outlines the bands will draw. With twice, only
  // art drawn from its outlines in two frames is wanted (see
  // LayerCache::costSeenTwice), for a walk after a frame ended.
  // All the art it finds without a picture, mostly inside the area, is
  // listed in unheld, when given.
  void survey(std::vector<Wanted>* wanted, const LayerCache::Canvas& area, bool twice = false,
              std::vector<Wanted>* unheld = nullptr) {
    wanted_ = wanted, area_ = area, twice_ = twice, unheld_ = unheld;
  }
  // The picture of w's art, not yet in the cache; no surface when none
  // could be made.
  static LayerCache::Layer drawLayer(const Wanted& w, CairoPathCache& paths, const LayerCache::Canvas& canvas,
                                     PixelPool* pixels);
  // The same in steps, so the rows of one picture can be drawn on several
  // threads: a cleared surface for layer's box (nullptr when none could be
  // made); w's art drawn into rows [from, to) of it; then, once all rows
  // are drawn, the picture cut down to what its art covers.
  static cairo_surface_t* newLayer(const LayerCache::Layer& layer, PixelPool* pixels);
  static void drawLayerRows(const Wanted& w, cairo_surface_t* target, CairoPathCache& paths,
                            const LayerCache::Canvas& canvas, int from, int to);
  static void finishLayer(LayerCache::Layer& layer, PixelPool* pixels);
  // A surface of the calling thread's own over s's pixels: a cairo surface
  // is not to be used by two threads at a time, its pixels are.
  static cairo_surface_t* over(cairo_surface_t* s);

  bool draws(const rt::DisplayObject& leaf) const override { return !skip_ || !skip_->count(&leaf); }
  // Leaves not to draw (nullptr: draw all); the set must outlive its use.
  void skip(const std::unordered_set<const rt::DisplayObject*>* leaves) { skip_ = leaves; }

  cairo_t* context() const { return cr_; }

 private:
  bool drawing() const { return states_.drawing() && !wanted_; }
  // False when the paint would draw nothing.
  static bool setSource(cairo_t* cr, const rt::Paint& paint, double alpha);
  static void setStroke(cairo_t* cr, const rt::StrokeStyle& style);
  void appendPath(const rt::Path& path);
  void drawItems(cairo_t* cr, const rt::Graphic& g) {
    drawItems(cr, *cache_, g, states_.state().alpha, layers_ != nullptr);
  }
  // With ownRadials, radial gradients are filled by fillRadial().
  static void drawItems(cairo_t* cr, CairoPathCache& paths, const rt::Graphic& g, double alpha, bool ownRadials);
  // Cuts the picture down to the pixels its art covers: outlines' bounds
  // hold much that nothing paints, which would be copied for nothing.
  static void trim(LayerCache::Layer& layer, PixelPool* pixels);
  // Draws g from a kept picture, making one when drawing the art from its
  // outlines was timed at well over what copying the picture costs.
  void drawCached(const rt::Graphic& g);
  void copyLayer(const LayerCache::Layer& layer, int x, int y);
  // The device pixels this paint repaints.
  LayerCache::Canvas repainted() const;

  cairo_t* cr_;
  CairoPathCache ownCache_;
  CairoPathCache* cache_;
  LayerCache* layers_ = nullptr;
  PixelPool* pixels_ = nullptr;
  bool banded_ = false;
  LayerCache::Canvas area_;
  Costs costs_;
  std::vector<std::pair<double, double>> copies_;
  std::vector<Wanted>* wanted_ = nullptr;
  std::vector<Wanted>* unheld_ = nullptr;
  bool twice_ = false;
  const PictureBatch* early_ = nullptr;
  std::unordered_set<LayerCache::Key, LayerCache::KeyHash> listed_;
  rt::PainterState states_;
  const std::unordered_set<const rt::DisplayObject*>* skip_ = nullptr;
};

}  // namespace platform
