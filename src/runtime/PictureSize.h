#pragma once

#include <cmath>

namespace rt {

// The largest side of any picture the game renders: the export, screenshots
// and the stage. 4096 x 4096 x 4 bytes is 64 MB of pixels; a sticker dragged
// far away must not make the export take gigabytes and seconds.
inline constexpr int kMaxPictureSide = 4096;

// A measured length as whole pixels of a picture: the fraction dropped, cut
// to the cap, and 0 for a length that is not a positive number (an empty
// clip measures 0, and a NaN or an infinity must not reach an int).
inline int pictureSide(double measured) {
  if (!(measured >= 1)) return 0;
  if (measured >= kMaxPictureSide) return kMaxPictureSide;
  return static_cast<int>(std::floor(measured));
}

}  // namespace rt
