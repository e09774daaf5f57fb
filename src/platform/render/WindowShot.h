#pragma once

#include "render/StageSurface.h"
#include "runtime/Bitmap.h"

namespace rt {
class Runtime;
}

namespace platform {

// The stage at its own size painted the way the window paints it: one
// picture kept from shot to shot, art kept as layers, large areas in
// bands. Before each shot come the frames and pauses the window would
// have on a still stage, so the shot shows the art through its layers.
//
// Deterministic: what is made as a picture follows the art alone (the
// cost model), and the pauses here run to their end, however long.
class WindowShot {
 public:
  rt::Bitmap renderStage(const rt::Runtime& runtime);
  const StageSurface& surface() const { return surface_; }

 private:
  // Frames and pauses before a shot, at most.
  static constexpr int kPauses = 8;
  StageSurface surface_;
};

}  // namespace platform
