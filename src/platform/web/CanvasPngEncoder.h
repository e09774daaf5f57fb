#pragma once

#include "runtime/PngEncoder.h"

namespace web {

// PNG through the browser's own encoder (a canvas's toDataURL), which keeps
// zlib and libspng out of the download. The canvas keeps its pixels
// premultiplied, so a translucent pixel may come back a shade off; the
// pictures the game saves lie on opaque white and come back exact.
class CanvasPngEncoder : public rt::PngEncoder {
 public:
  rt::Result<std::vector<std::uint8_t>> encode(const rt::Bitmap& bitmap) override;
};

}  // namespace web
