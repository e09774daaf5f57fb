#pragma once

#include <algorithm>

#include "runtime/Geometry.h"

namespace platform {

// The stage scaled to fit an output area with its aspect kept: bars left
// and right or above and below, the stage centred between them. An output
// wider than the stage shows, in place of its side bars, the margins that
// every screen's backdrop draws beyond the stage's sides, up to
// kWideMargin on each (a 21:9 phone); taller outputs keep their bars.
struct Letterbox {
  static constexpr double kWideMargin = 300;
  double scale = 1;
  double offsetX = 0, offsetY = 0;

  static Letterbox fit(double outWidth, double outHeight, double stageWidth, double stageHeight);
  rt::Point toStage(rt::Point out) const { return {(out.x - offsetX) / scale, (out.y - offsetY) / scale}; }
  // The part of the stage's coordinates the output shows, margins included.
  rt::Rect shown(double stageWidth, double stageHeight) const {
    const double margin = scale > 0 ? std::min(kWideMargin, std::max(0.0, offsetX / scale)) : 0;
    return rt::Rect::ltrb(-margin, 0, stageWidth + margin, stageHeight);
  }
};

}  // namespace platform
