/*
 * Checks a bitmap's size and pixel buffer, then has the page encode it and collects the bytes in a
 * second call.
 */
#include "web/CanvasPngEncoder.h"

#include <string>

#include "web/Js.h"

namespace web {

rt::Result<std::vector<std::uint8_t>> CanvasPngEncoder::encode(const rt::Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return rt::Error{"PNG: the picture is empty"};
  // The page reads width * height * 4 bytes from the bare pointer, so a 2x3 picture must bring
  // exactly 24.
  if (bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4)
    return rt::Error{"PNG: the pixel buffer does not match " + std::to_string(bitmap.width) + "x" +
                     std::to_string(bitmap.height)};
  const int n = mo_png_encode(bitmap.rgba.data(), bitmap.width, bitmap.height);
  if (n <= 0)
    return rt::Error{"PNG: the browser cannot encode a " + std::to_string(bitmap.width) + "x" +
                     std::to_string(bitmap.height) + " picture"};
  std::vector<std::uint8_t> out(static_cast<size_t>(n));
  mo_png_take(out.data());
  return out;
}

}  // namespace web
