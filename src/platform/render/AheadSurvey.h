#pragma once

#include <unordered_set>
#include <vector>

#include "render/CairoPainter.h"

namespace platform {

// Draws nothing: walks art that is not on the screen yet (a sketch of what
// the game says may show next) to list the pictures worth making before
// it shows, and converts the outlines the frames will draw. Whether a
// picture pays is the cost model's word alone, since none of this art was
// drawn yet; the pictures held already, and art that would sit mostly off
// the canvas, are passed over. cr only carries the transforms.
class AheadSurvey : public CairoPainter {
 public:
  AheadSurvey(cairo_t* cr, CairoPathCache* cache, const LayerCache& layers);
  void fill(const rt::Path&, const rt::Paint&, rt::FillRule) override {}
  void stroke(const rt::Path&, const rt::Paint&, const rt::StrokeStyle&) override {}
  void drawGraphic(const rt::Graphic& g) override;
  bool beginTrail(const rt::BrushTrail&) override { return false; }

  // In the order the walks met them, each once.
  const std::vector<Wanted>& wanted() const { return wanted_; }
  // Every key met that has a picture: walked over the stage as it shows,
  // the pictures on the screen now.
  const std::unordered_set<LayerCache::Key, LayerCache::KeyHash>& held() const { return held_; }

 protected:
  void drawArt(const rt::Graphic& g, const rt::Matrix& m) override;

 private:
  const LayerCache& layers_;
  std::vector<Wanted> wanted_;
  std::unordered_set<LayerCache::Key, LayerCache::KeyHash> listed_, held_;
};

}  // namespace platform
