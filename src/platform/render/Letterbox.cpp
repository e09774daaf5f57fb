/*
 * Works out the scale and the centring offsets that place a stage inside an output area.
 */
#include "render/Letterbox.h"

#include <algorithm>

namespace platform {

Letterbox Letterbox::fit(double outWidth, double outHeight, double stageWidth, double stageHeight) {
  // Written as negated tests so that NaN is caught too; the default's scale of 1 keeps toStage's
  // division valid.
  if (!(outWidth > 0) || !(outHeight > 0) || !(stageWidth > 0) || !(stageHeight > 0)) return Letterbox{};
  Letterbox b;
  // 800 x 600 in 1920 x 1080 gives min(2.4, 1.8) = 1.8, and bars of 240 left and right.
  b.scale = std::min(outWidth / stageWidth, outHeight / stageHeight);
  b.offsetX = (outWidth - stageWidth * b.scale) / 2;
  b.offsetY = (outHeight - stageHeight * b.scale) / 2;
  return b;
}

}  // namespace platform
