#include "render/WindowShot.h"

#include <optional>

#include "render/CairoBitmapRenderer.h"
#include "runtime/Runtime.h"

namespace platform {

rt::Bitmap WindowShot::renderStage(const rt::Runtime& runtime) {
  const rt::Library& lib = runtime.library();
  const int w = static_cast<int>(lib.width()), h = static_cast<int>(lib.height());
  surface_.paint(runtime, w, h);
  // The frames a still stage gets in the window, each followed by its
  // pause, until a pause finds nothing more worth a picture; then the
  // frame that shows them.
  for (int i = 0; i < kPauses; ++i) {
    surface_.invalidate();
    surface_.paint(runtime, w, h);
    if (!surface_.prepare(runtime, StageSurface::kPrepareMs, std::nullopt)) break;
  }
  surface_.paint(runtime, w, h);
  if (!surface_.surface()) return rt::Bitmap{};
  return CairoBitmapRenderer::bitmapOf(surface_.surface());
}

}  // namespace platform
