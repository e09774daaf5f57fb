#pragma once

#include <cairo.h>

#include <functional>

#include "render/CairoPathCache.h"
#include "runtime/BitmapRenderer.h"

namespace rt {
class Painter;
class Runtime;
struct Color;
}  // namespace rt

namespace platform {

// Renders off screen with the same painter the window uses, so an exported
// picture or a screenshot matches what the player saw.
class CairoBitmapRenderer : public rt::BitmapRenderer {
 public:
  // A node in its own coordinates over white. A size cairo cannot allocate
  // (or none at all) gives an empty bitmap.
  rt::Bitmap render(const rt::DisplayObject& node, int width, int height, double scale) override;
  // The whole stage as the player sees it: the stage colour, then the root.
  rt::Bitmap renderStage(const rt::Runtime& runtime);
  // The pixels of an opaque ARGB32 image surface.
  static rt::Bitmap bitmapOf(cairo_surface_t* surface);

 private:
  rt::Bitmap paint(int width, int height, double scale, const rt::Color* stage,
                   const std::function<void(rt::Painter&)>& draw);
  CairoPathCache cache_;
};

}  // namespace platform
