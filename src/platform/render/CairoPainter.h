#pragma once

#include <cairo.h>

#include <cstdint>
#include <unordered_set>

#include "render/CairoPathCache.h"
#include "render/LayerCache.h"
#include "render/PixelPool.h"
#include "render/TrailMasks.h"
#include "runtime/Painter.h"
#include "runtime/PainterState.h"

namespace platform {

// Paints the display tree with cairo onto whatever surface cr targets, all
// of it from the outlines: the plain painter of screenshots and exports.
// The window's painters, which copy kept pictures of art, build on it
// (LayeredPainter, BandPainter), as does the walk that finds which
// pictures to make (LayerSurvey).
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

  bool draws(const rt::DisplayObject& leaf) const override { return !skip_ || !skip_->count(&leaf); }
  bool beginTrail(const rt::BrushTrail& trail) override;
  void trailNow() override;
  void trailFinished() override;
  void endTrail() override;
  // Trails' masks kept across painters and frames (by default the painter
  // keeps its own); they must outlive the painter.
  void shareMasks(TrailMasks* masks) { masks_ = masks ? masks : &ownMasks_; }
  // Leaves not to draw (nullptr: draw all); the set must outlive its use.
  void skip(const std::unordered_set<const rt::DisplayObject*>* leaves) { skip_ = leaves; }

  cairo_t* context() const { return cr_; }

  // A picture this frame will want: art worth a picture that has none.
  struct Wanted {
    const rt::Graphic* art;
    LayerCache::Place place;
    rt::Matrix m;  // the device transform it is drawn under
    // Every place on the canvas its art shows at under this key, found by
    // the walk that wanted it: what the screen repaints once it is made.
    LayerCache::Canvas shown;
  };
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

 protected:
  // Library art under the device transform m, and whatever clips the tree
  // set: drawn here from its outlines; the window's painters copy a picture
  // of it where one is kept, through the clips (a reveal that wipes over
  // art copies its picture a frame at a time, where its outlines cost the
  // wipe's every frame).
  virtual void drawArt(const rt::Graphic& g, const rt::Matrix& m);
  // For the painters that only look at art (the surveys): converts its
  // outlines for the frames that will draw it and hands it to drawArt.
  void surveyGraphic(const rt::Graphic& g);
  // Whether anything the state shows would be drawn (painters that only
  // walk the tree draw nothing).
  virtual bool drawing() const { return !hidden_ && states_.drawing(); }
  double alpha() const { return states_.state().alpha; }
  // g's items from their outlines on cr_.
  void drawItems(const rt::Graphic& g) { drawItems(cr_, *cache_, g, alpha(), ownRadials_); }
  // Copies a kept picture with its top left pixel at device pixel (x, y);
  // through a surface of this thread's own when other threads copy it too.
  void copyLayer(const LayerCache::Layer& layer, int x, int y, bool shared);
  // The device pixels cr_'s clip lets through.
  LayerCache::Canvas clipBox() const;
  // The transform cr_ draws under, device pixels from user space.
  rt::Matrix deviceMatrix() const;
  static bool mostlyInside(const LayerCache::Place& p, const LayerCache::Canvas& area);

  // With layers, radial gradients are filled by fillRadial() rather than by
  // cairo, in the pictures and out of them: faster, and the same in any
  // band, but a level off cairo's now and then, as pictures of art may be
  // off its outlines.
  bool ownRadials_ = false;
  // With layers, the art under a trail is painted as it shows straight
  // onto the target, as it is where no trail goes, and the art the trail
  // uncovers, painted over a copy of what lay under it, replaces it by the
  // mask's share: a pixel the trail does not reach is the art painted
  // straight, wherever the trail's box ends, so the trail's growth changes
  // only what its new pieces reach. Without (the plain painter), the art
  // in the trail's box is mixed in a group laid over the target, a level
  // or so off straight paint.
  bool trailsInPlace_ = false;
  cairo_t* cr_;
  CairoPathCache* cache_;
  rt::PainterState states_;

 private:
  // False when the paint would draw nothing.
  static bool setSource(cairo_t* cr, const rt::Paint& paint, double alpha);
  static void setStroke(cairo_t* cr, const rt::StrokeStyle& style);
  void appendPath(const rt::Path& path);
  // With ownRadials, radial gradients are filled by fillRadial().
  static void drawItems(cairo_t* cr, CairoPathCache& paths, const rt::Graphic& g, double alpha, bool ownRadials);
  // Cuts the picture down to the pixels its art covers: outlines' bounds
  // hold much that nothing paints, which would be copied for nothing.
  static void trim(LayerCache::Layer& layer, PixelPool* pixels);
  void setMatrix(const rt::Matrix& m);
  // Ends the group of the uncovered art and lays it over what is beneath
  // by the trail mask's share.
  void maskInUncoveredArt();
  CairoPathCache ownCache_;
  TrailMasks ownMasks_;
  TrailMasks* masks_;
  const std::unordered_set<const rt::DisplayObject*>* skip_ = nullptr;
  // The mask of the trail being painted, through a surface of this
  // painter's own over the kept one's pixels.
  TrailMasks::Mask mask_;
  // Set between beginTrail() and endTrail(), with the coordinates of the
  // trail's pieces.
  bool trailing_ = false;
  rt::Matrix trailHere_;
  // In place: what the trail's art is painted over, within the clip, and
  // whether the art is being walked a second time for nothing.
  cairo_surface_t* under_ = nullptr;
  bool hidden_ = false;
};

}  // namespace platform
