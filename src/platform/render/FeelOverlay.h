#pragma once

#include <cairo.h>

#include <vector>

#include "runtime/Geometry.h"
#include "runtime/RuntimeObserver.h"

namespace platform {

// What the window shows over the stage's picture and outside the display
// tree: the look that answers a press where the finger landed, and the
// blend of the last picture of a scene into the new one. The stage's
// picture underneath is the game's as it is at once (input already goes to
// the new screen); this only dresses what reaches the glass, so the
// harness, the saved picture and the stage's own damage never see it.
class FeelOverlay {
 public:
  enum class Motion { Full, Reduced };
  static constexpr double kBlendMs = 200;         // a scene's old picture fading and easing away
  static constexpr double kReducedBlendMs = 100;  // a quick plain fade
  static constexpr double kBurstMs = 360;
  static constexpr double kReducedBurstMs = 220;

  explicit FeelOverlay(Motion motion = Motion::Full) : motion_(motion) {}
  ~FeelOverlay();
  FeelOverlay(const FeelOverlay&) = delete;
  FeelOverlay& operator=(const FeelOverlay&) = delete;

  Motion motion() const { return motion_; }
  // The desktop's answer comes while the window already plays.
  void setMotion(Motion motion) { motion_ = motion; }

  // The picture shown last, taken as the blend's start: once a frame, so a
  // screen and its stage arriving together blend once. `picture` is the
  // window's picture before the change is painted.
  void sceneChanged(cairo_surface_t* picture, double nowMs);
  // A look at `at`, in the picture's pixels; `scale` is the stage's scale
  // there, so the look keeps its size on the stage.
  void answered(rt::Point at, double scale, rt::AnswerKind kind, double nowMs);

  // Whether anything is to be drawn at `nowMs`, or taken off the glass.
  bool active(double nowMs) const;
  // Whole pixels of a w x h picture that compose() at `nowMs` changes or
  // that the last one changed: what must be shown again from the stage's
  // picture before composing, and shown to the glass after.
  struct Area {
    int x, y, w, h;
  };
  std::vector<Area> areas(double nowMs, int w, int h);
  // Draws the blend and the looks of `nowMs` onto cr, which holds the new
  // picture of the stage.
  void compose(cairo_t* cr, double nowMs);

 private:
  struct Look {
    rt::Point at;
    double scale;
    rt::AnswerKind kind;
    double startMs;
  };
  double blendMs() const { return motion_ == Motion::Full ? kBlendMs : kReducedBlendMs; }
  double burstMs() const { return motion_ == Motion::Full ? kBurstMs : kReducedBurstMs; }
  Area bounds(const Look& look, int w, int h) const;
  void drawLook(cairo_t* cr, const Look& look, double t) const;

  Motion motion_;
  cairo_surface_t* old_ = nullptr;  // the picture the blend starts from
  double blendStartMs_ = -1e9;
  std::vector<Look> looks_;
  std::vector<Area> lastAreas_;  // what the last compose() covered
};

}  // namespace platform
