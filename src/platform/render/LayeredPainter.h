#pragma once

#include "render/CairoPainter.h"

namespace platform {

// The window's painter for an area painted on one thread: art kept as a
// picture is copied from it, the rest drawn from its outlines and noted in
// the cache, so that the pause after the frame can make the pictures that
// pay (the painter never makes one itself: a picture made in the middle of
// a frame would show beside pixels of the same art drawn from its outlines).
//
// The cache must outlive the painter and have its canvas set.
class LayeredPainter : public CairoPainter {
 public:
  LayeredPainter(cairo_t* cr, CairoPathCache* cache, LayerCache& layers);
  // Whether art drawn from its outlines was found worth a picture.
  bool wantsPictures() const { return wants_; }

 protected:
  void drawArt(const rt::Graphic& g, const rt::Matrix& m) override;

 private:
  LayerCache& layers_;
  bool wants_ = false;
};

}  // namespace platform
