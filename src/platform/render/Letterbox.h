#pragma once

#include "runtime/Geometry.h"

namespace platform {

// The stage scaled to fit an output area with its aspect kept: bars left
// and right or above and below, the stage centred between them.
struct Letterbox {
  double scale = 1;
  double offsetX = 0, offsetY = 0;

  static Letterbox fit(double outWidth, double outHeight, double stageWidth, double stageHeight);
  rt::Point toStage(rt::Point out) const { return {(out.x - offsetX) / scale, (out.y - offsetY) / scale}; }
};

}  // namespace platform
