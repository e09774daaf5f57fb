#pragma once

#include <unordered_map>

#include "render/CairoPainter.h"

namespace platform {

class PictureBatch;

// The window's painter for one band of a large area while other bands are
// painted on other threads. The cache is only read, never changed: the
// survey before the bands marked every picture they find, and what the
// band drew from its outlines is left in seen() for the caller to hand the
// cache once all bands are done. Pictures made beside the bands, if given,
// are copied once made.
class BandPainter : public CairoPainter {
 public:
  // area: the device pixels of the whole area being repainted, which
  // decides whether art is mostly seen.
  BandPainter(cairo_t* cr, CairoPathCache* cache, const LayerCache& layers, const LayerCache::Canvas& area,
              const PictureBatch* early = nullptr);
  // Art drawn from its outlines in this band, mostly inside the area, and
  // what drawing it costs.
  using Seen = std::unordered_map<LayerCache::Key, double, LayerCache::KeyHash>;
  const Seen& seen() const { return seen_; }
  // Where art without a picture was drawn from its outlines in this band
  // (LayerCache::drewOutlines).
  using Outlined = std::unordered_map<LayerCache::Key, LayerCache::Canvas, LayerCache::KeyHash>;
  const Outlined& outlined() const { return outlined_; }
  // Where it copied kept pictures, by key: the survey before the bands
  // walks the art as it shows, not the finished paint under a brush's
  // trail, so the caller marks these drawn too (LayerCache::find), and
  // the places they show at are repainted when they go.
  const Outlined& copied() const { return copied_; }

 protected:
  void drawArt(const rt::Graphic& g, const rt::Matrix& m) override;

 private:
  const LayerCache& layers_;
  LayerCache::Canvas area_;
  const PictureBatch* early_;
  Seen seen_;
  Outlined outlined_, copied_;
};

}  // namespace platform
