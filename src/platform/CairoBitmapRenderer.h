#pragma once

#include "platform/CairoPathCache.h"
#include "runtime/BitmapRenderer.h"

namespace platform {

// Renders a node off screen with the same painter the window uses, so an
// exported picture matches what the player saw.
class CairoBitmapRenderer : public rt::BitmapRenderer {
 public:
  // A size cairo cannot allocate (or none at all) gives an empty bitmap.
  rt::Bitmap render(const rt::DisplayObject& node, int width, int height, double scale) override;

 private:
  CairoPathCache cache_;
};

}  // namespace platform
