#pragma once

#include "render/Letterbox.h"
#include "render/StagePlan.h"
#include "web/CanvasPainter.h"
#include "web/CanvasPathCache.h"

namespace rt {
class Runtime;
}

namespace web {

// The page's stage canvas, letterboxed like the window's picture: each frame
// repaints only where the stage changed, on whole device pixels, between
// kept pictures of the still art below and above what keeps changing.
class WebStage {
 public:
  // Brings the canvas (width x height device pixels) up to date; false if
  // nothing changed.
  bool paint(const rt::Runtime& runtime, int width, int height);
  // Everything is repainted next time (the page resized the canvas, which
  // clears it).
  void invalidate() { plan_.invalidate(); }

 private:
  // (Re)makes the still picture of `art` on canvas c when `count` leaves
  // are due in it.
  void keepStillArt(platform::StillArt& art, size_t count, int c, const rt::Runtime& runtime,
                    const platform::StagePlan::Frame& frame);
  // Damage, letterbox, the still art at both ends and the layer budget, by
  // the same plan as the window's.
  platform::StagePlan plan_{true};
  CanvasPathCache cache_;
  CanvasLayers layers_;
  int w_ = 0, h_ = 0;
};

}  // namespace web
