#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/CairoPainter.h"

namespace platform {

// Draws nothing: walks the tree over an area, as a band painter of it
// would, to list the pictures worth making, mark the pictures it finds as
// drawn, and convert the outlines the bands will draw. cr only carries the
// transforms.
class LayerSurvey : public CairoPainter {
 public:
  // With twice, only art drawn from its outlines in two frames is wanted
  // (LayerCache::costSeenTwice), for a walk after a frame ended.
  LayerSurvey(cairo_t* cr, CairoPathCache* cache, LayerCache& layers, const LayerCache::Canvas& area, bool twice);
  void fill(const rt::Path&, const rt::Paint&, rt::FillRule) override {}
  void stroke(const rt::Path&, const rt::Paint&, const rt::StrokeStyle&) override {}
  void drawGraphic(const rt::Graphic& g) override;
  // The art a trail uncovers is the art as it shows, at the same places:
  // walking it once finds every picture the bands will copy.
  bool beginTrail(const rt::BrushTrail&) override { return false; }

  // The pictures worth making, each once, with every place its art shows
  // at in the area.
  std::vector<Wanted> wanted() const { return withPlaces(wanted_); }
  // All the art found without a picture, mostly inside the area.
  std::vector<Wanted> unheld() const { return withPlaces(unheld_); }

 protected:
  void drawArt(const rt::Graphic& g, const rt::Matrix& m) override;

 private:
  std::vector<Wanted> withPlaces(std::vector<Wanted> list) const;

  LayerCache& layers_;
  LayerCache::Canvas area_;
  bool twice_;
  std::vector<Wanted> wanted_, unheld_;
  std::unordered_set<LayerCache::Key, LayerCache::KeyHash> listed_;
  std::unordered_map<LayerCache::Key, LayerCache::Canvas, LayerCache::KeyHash> shown_;
};

}  // namespace platform
