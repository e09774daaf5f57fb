#pragma once

#include <cairo.h>

#include <memory>

#include "platform/CairoPathCache.h"
#include "platform/Letterbox.h"
#include "runtime/DamageTracker.h"

namespace rt {
class Runtime;
}

namespace platform {

// A persistent picture of the stage at device resolution that is brought up
// to date by repainting only what changed since the last frame.
class StageCanvas {
 public:
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
  };
  StageCanvas();
  ~StageCanvas();
  StageCanvas(const StageCanvas&) = delete;
  StageCanvas& operator=(const StageCanvas&) = delete;

  // Brings the picture up to date for an output of w x h pixels, the stage
  // letterboxed in it; returns the pixels that changed (all on a resize).
  PixelRect update(const rt::Runtime& runtime, int w, int h);
  // Paints the whole stage again, as a naive front end does every frame.
  void repaintAll(const rt::Runtime& runtime);

  cairo_surface_t* surface() const { return surface_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  void paint(const rt::Runtime& runtime, const rt::Rect* stageRegion);
  cairo_surface_t* surface_ = nullptr;
  int w_ = 0, h_ = 0;
  Letterbox box_;
  rt::DamageTracker damage_;
  CairoPathCache cache_;
};

}  // namespace platform
