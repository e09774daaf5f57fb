#pragma once

#include <cairo.h>

#include <unordered_set>
#include <vector>

#include "render/CairoPathCache.h"
#include "render/LayerCache.h"
#include "runtime/Painter.h"
#include "runtime/PainterState.h"

namespace platform {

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
  void useLayers(LayerCache* layers) { layers_ = layers; }

  bool draws(const rt::DisplayObject& leaf) const override { return !skip_ || !skip_->count(&leaf); }
  // Leaves not to draw (nullptr: draw all); the set must outlive its use.
  void skip(const std::unordered_set<const rt::DisplayObject*>* leaves) { skip_ = leaves; }

  cairo_t* context() const { return cr_; }

 private:
  bool drawing() const { return states_.drawing(); }
  // False when the paint would draw nothing.
  static bool setSource(cairo_t* cr, const rt::Paint& paint, double alpha);
  static void setStroke(cairo_t* cr, const rt::StrokeStyle& style);
  void appendPath(const rt::Path& path);
  void drawItems(cairo_t* cr, const rt::Graphic& g);
  // Cuts the picture down to the pixels its art covers: outlines' bounds
  // hold much that nothing paints, which would be copied for nothing.
  static void trim(LayerCache::Layer& layer);
  // Draws g from a kept picture, making one when drawing the art from its
  // outlines was timed at well over what copying the picture costs.
  void drawCached(const rt::Graphic& g);
  const LayerCache::Layer* makeLayer(const rt::Graphic& g, const LayerCache::Place& place, const rt::Matrix& m);

  cairo_t* cr_;
  CairoPathCache ownCache_;
  CairoPathCache* cache_;
  LayerCache* layers_ = nullptr;
  rt::PainterState states_;
  const std::unordered_set<const rt::DisplayObject*>* skip_ = nullptr;
};

}  // namespace platform
