#pragma once

#include <vector>

#include "render/Letterbox.h"
#include "render/StagePlan.h"
#include "web/CanvasPainter.h"
#include "web/CanvasPathCache.h"
#include "runtime/Upcoming.h"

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
  // In the pause after a frame: makes the pictures a large repaint left to
  // it (of costly art it drew from its outlines), then those of the costly
  // art that what the game says may show next (rt::Runtime::upcoming())
  // shows first, so the frame of the change copies them. The cost model chooses them, the
  // same on any machine under any load, nearest change first, within a
  // share of the layer budget that drops no picture the screen shows; the
  // browser draws each one here, not when it is first copied. No picture is
  // begun once `milliseconds` have passed or the model says they are spent:
  // the rest wait for the next pause. What was made for changes no longer
  // expected, and not drawn, goes. True while some are left to make.
  bool prepare(const rt::Runtime& runtime, double milliseconds);
  // Pictures made ahead and not drawn since take at most this many stages'
  // worth of pixels.
  static constexpr size_t kAheadStages = 2;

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
  // What making a picture costs against drawing its art from the outlines,
  // about: the page draws it into a canvas of its own and then has the
  // browser turn it into pixels at once.
  static constexpr double kMakingOverDrawing = 2;
  // A frame that repaints this share of the stage or more (a change of
  // screen or stage) makes no pictures itself: the pause after it does.
  static constexpr double kLargeRepaint = 0.25;
  int w_ = 0, h_ = 0;
  platform::Letterbox box_;
  // What may show next, as the pictures made ahead were made for, and
  // whether some of its pictures may still be made.
  std::vector<rt::Upcoming> ahead_;
  bool aheadDue_ = false;
  // The pictures large repaints left to the pause.
  CanvasPainter::Keys wanted_;
};

}  // namespace web
