#pragma once

#include "render/Letterbox.h"
#include "render/StageDamage.h"
#include "render/StillArt.h"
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
  void invalidate() { damage_.invalidate(); }

 private:
  void keepStillArt(platform::StillArt& art, int canvas, const rt::Runtime& runtime, const platform::Letterbox& box,
                    const rt::Rect& stagePixels, bool resized);
  platform::StageDamage damage_;
  platform::StillArt below_{platform::StillArt::End::Bottom};
  platform::StillArt above_{platform::StillArt::End::Top};
  CanvasPathCache cache_;
  // Pictures of costly art, by the same measure and in the same budget, in
  // stages' worth of pixels, as the window's.
  static constexpr size_t kLayerBudgetStages = 6;
  CanvasLayers layers_;
  int w_ = 0, h_ = 0;
};

}  // namespace web
