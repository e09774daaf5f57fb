#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "render/LayerBook.h"
#include "runtime/Geometry.h"
#include "runtime/Painter.h"
#include "runtime/PainterState.h"
#include "web/CanvasPathCache.h"
#include "web/Js.h"

namespace web {

// What the browser spends on art, fitted by bench/web/canvas-costs.mjs in
// headless Chromium at full speed on the development machine (medians of
// seven runs; a quiet machine's run: an item 4.3 us, a command 40 ns, a
// pixel of a colour 0.24 ns, of a linear gradient 1.1, of a radial one 3.6,
// of a stroke's band 7.7, a copy 2.7 us and 0.17 ns a pixel). Strokes and
// the calls per item cost the browser far more than a fill's pixels, and a
// copy far less, than the reckoning it had before, which was the window's
// guess.
inline constexpr platform::ArtCostModel kCanvasArtCosts{
    .itemNs = 4300,
    .commandNs = 40,
    .solidNsPerPixel = 0.24,
    .linearNsPerPixel = 1.1,
    .radialNsPerPixel = 3.6,
    .strokeNsPerPixel = 7.7,
    .copyNs = 2700,
    .copyNsPerPixel = 0.17,
};

// The page's pictures of art, each an offscreen canvas under an id this side
// hands out; a dropped picture's canvas is let go at once.
class CanvasLayers : public platform::LayerBook<int, &mo_layer_free> {
 public:
  explicit CanvasLayers(size_t budgetBytes = 0) : LayerBook(budgetBytes, kCanvasArtCosts) {}
  int newId() {
    if (++last_ <= 0) last_ = 1;
    return last_;
  }

 private:
  int last_ = 0;
};

// Paints the display tree onto one of the page's Canvas 2D contexts, with
// the same outlines, gradients, clips and opacity as the cairo painter.
//
// Opacity goes into the context's global alpha, which, like the cairo
// painter's multiplied colours, fades each outline on its own rather than
// compositing a faded node through an offscreen group.
//
// Every call into the page costs, and the tree saves and transforms for
// every clip it walks, most of which draw nothing in a repainted area. So
// the transform and opacity reach the context only when something is drawn
// (whole, as the state says), and the context saves only where a clip needs
// undoing. The context's transform must be the identity and its opacity 1
// when painting starts; they are again whenever every save is undone.
class CanvasPainter : public rt::Painter {
 public:
  CanvasPainter(int canvas, CanvasPathCache& cache);
  ~CanvasPainter() override;
  CanvasPainter(const CanvasPainter&) = delete;
  CanvasPainter& operator=(const CanvasPainter&) = delete;

  void save() override;
  void restore() override;
  void transform(const rt::Matrix& m) override;
  void clip(const rt::Path& path) override;
  void fill(const rt::Path& path, const rt::Paint& paint, rt::FillRule rule) override;
  void stroke(const rt::Path& path, const rt::Paint& paint, const rt::StrokeStyle& style) override;
  void multiplyAlpha(double alpha) override;
  void drawGraphic(const rt::Graphic& g) override;

  bool draws(const rt::DisplayObject& leaf) const override {
    return !(skip_[0] && skip_[0]->count(&leaf)) && !(skip_[1] && skip_[1]->count(&leaf));
  }
  using Leaves = std::unordered_set<const rt::DisplayObject*>;
  // Leaves not to draw (nullptr: none); the sets must outlive their use.
  void skip(const Leaves* leaves, const Leaves* more = nullptr) { skip_[0] = leaves, skip_[1] = more; }
  // Library art outside any clip of the tree is copied from pictures kept in
  // `layers` where that pays. The context's transform must be the identity
  // when painting starts (transforms come through transform()), and `area`
  // is the part of the canvas, in device pixels, this paint repaints.
  void useLayers(CanvasLayers* layers, const rt::Rect& area) { layers_ = layers, area_ = area; }
  // Pictures worth making are made as the art is drawn, or with `later`
  // left for the pause after the frame: their keys go there.
  using Keys = std::unordered_set<CanvasLayers::Key, CanvasLayers::KeyHash>;
  void makePictures(Keys* later) { wanted_ = later; }
  // A trail is drawn as the cairo painter draws it: the art under the
  // trail's box drawn twice, as it shows and as uncovered, on canvases of
  // their own, mixed by the trail's soft mask and laid over the stage. Only
  // where useLayers() said what is repainted.
  bool beginTrail(const rt::BrushTrail& trail) override;
  void trailNow() override;
  void trailFinished() override;
  void endTrail() override;
  // Draws g as it shows under the device transform m at opacity alpha into
  // a new picture where `place` (layers.place() of the same) puts it, the
  // page's kLayerCanvas until the next; none when the browser refuses a
  // canvas of that size. The picture is not stored.
  std::optional<CanvasLayers::Layer> makePicture(CanvasLayers& layers, const rt::Graphic& g,
                                                 const CanvasLayers::Place& place, const rt::Matrix& m, double alpha);

 private:
  bool drawing() const { return states_.drawing(); }
  // Hands the context the state's transform and opacity where they differ
  // from what it has.
  void sync();
  void syncTo(const rt::Matrix& m, double alpha);
  // Saves the context at the innermost level of the state, once.
  void saveContext();
  enum class Target { Fill = 0, Stroke = 1 };
  // False when the paint would draw nothing.
  bool setStyle(const rt::Paint& paint, Target target);
  void fillWith(int path, rt::FillRule rule);
  void strokeWith(int path, const rt::StrokeStyle& style);
  // Draws g's items from their outlines under the state's transform; with
  // cull, those wholly outside the area repainted are left out.
  void drawItems(const rt::Graphic& g, bool cull);
  void drawCached(const rt::Graphic& g);
  // Draws on canvas c from now on, whose top left is device pixel (x, y)
  // and whose transform and opacity are `m` and `alpha`.
  void drawOn(int c, int x, int y, const rt::Matrix& m, double alpha);

  int canvas_;
  CanvasPathCache& cache_;
  rt::PainterState states_;
  // What the context has now, and for each level of the state whether the
  // context was saved there and what it had then.
  struct Level {
    bool saved = false;
    rt::Matrix m;
    double alpha = 1;
  };
  std::vector<Level> levels_;
  rt::Matrix applied_;
  double appliedAlpha_ = 1;
  std::vector<double> stops_;
  const Leaves* skip_[2] = {nullptr, nullptr};
  CanvasLayers* layers_ = nullptr;
  rt::Rect area_;
  Keys* wanted_ = nullptr;
  // The device pixel canvas_'s top left stands for: not the origin while a
  // trail's art is drawn on a canvas as big as the trail's box.
  int originX_ = 0, originY_ = 0;
  // Between beginTrail() and endTrail(): the canvas the trail goes onto,
  // its transform and opacity then, and the trail's box in device pixels.
  struct Trail {
    bool on = false;
    int canvas = 0;
    rt::Matrix m;
    double alpha = 1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  Trail trail_;
  std::vector<double> runs_;
};

}  // namespace web
