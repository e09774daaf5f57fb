#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "render/Letterbox.h"
#include "render/PixelBox.h"
#include "render/StageDamage.h"
#include "render/StillArt.h"
#include "runtime/Geometry.h"

namespace rt {
class Runtime;
}

namespace platform {

// What a front end paints each frame, whatever it paints with: the stage
// letterboxed into an output of w x h device pixels, the stage's own edge
// cut on whole pixels (so the bars stay black whatever the art does near
// it), the areas that changed on whole device pixels, the still art kept
// as pictures at either end of the paint order, and the room its pictures
// of art may take. The window (StageSurface) and the page (WebStage)
// paint by the same plan.
class StagePlan {
 public:
  // With stillAbove, the leaves above what keeps changing are kept as a
  // picture too (the page; the window draws them).
  // With stillFollows, the picture below follows its leaves (StillArt).
  explicit StagePlan(bool stillAbove = false, bool stillFollows = false)
      : below_(StillArt::End::Bottom, stillFollows), stillAbove_(stillAbove) {}

  // The pictures of art may hold this many stages' worth of pixels.
  static constexpr size_t kLayerBudgetStages = 6;

  struct Frame {
    Letterbox box;
    PixelBox stage;          // the stage's device pixels shown, wide margins included, whole
    size_t layerBudget = 0;  // bytes, for the pictures of art
    bool resized = false;    // the output is new: all of it is painted
    // Areas to repaint, in device pixels, whole; each painted on its own,
    // so two small changes far apart do not repaint everything between.
    std::vector<PixelBox> areas;
    // The still pictures (re)made now hold this many leaves; 0: the held
    // one stands (or none is due).
    size_t stillBelowDue = 0, stillAboveDue = 0;
    // Where the held picture below, following its leaves, changed: device
    // pixels, whole, to repaint in it before the areas are painted over it.
    std::vector<PixelBox> stillBelowAreas;
  };
  // This frame's plan for an output of w x h device pixels, after the
  // runtime's last change; none when nothing changed. `restyled` are
  // device boxes where art is now drawn otherwise than the output shows it
  // (a picture of it made or dropped), repainted as if they changed.
  std::optional<Frame> plan(const rt::Runtime& runtime, int width, int height,
                            const std::vector<PixelBox>& restyled = {});

  // Everything is repainted next time.
  void invalidate() { damage_.invalidate(); }
  const StageDamage& damage() const { return damage_; }
  StillArt& stillBelow() { return below_; }
  StillArt& stillAbove() { return above_; }
  const StillArt& stillBelow() const { return below_; }
  const StillArt& stillAbove() const { return above_; }

  // Stage units from device pixels, for the tree to cull by. It culls by
  // bounds measured on flattened outlines, which can fall a hair inside
  // the true curve; art that close to the cut still draws.
  static rt::Rect stageRegion(const Letterbox& box, const PixelBox& pixels);
  // The stage's whole device pixels in an output letterboxed by box, with
  // the wide margins it shows.
  static PixelBox stagePixels(const Letterbox& box, double stageWidth, double stageHeight);
  static size_t layerBudget(const PixelBox& stage) {
    return kLayerBudgetStages * 4 * static_cast<size_t>(stage.right - stage.left) *
           static_cast<size_t>(stage.bottom - stage.top);
  }

 private:
  StageDamage damage_;
  StillArt below_, above_{StillArt::End::Top};
  bool stillAbove_;
  int w_ = 0, h_ = 0;
};

}  // namespace platform
