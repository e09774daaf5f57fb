#pragma once

#include <algorithm>

namespace platform {

// A box of whole device pixels, [left, right) x [top, bottom).
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
  bool empty() const { return left >= right || top >= bottom; }
  // The smallest box holding this one and more.
  void include(const PixelBox& more) {
    if (more.empty()) return;
    if (empty()) {
      *this = more;
      return;
    }
    *this = {std::min(left, more.left), std::min(top, more.top), std::max(right, more.right),
             std::max(bottom, more.bottom)};
  }
  bool contains(const PixelBox& b) const {
    return b.left >= left && b.top >= top && b.right <= right && b.bottom <= bottom;
  }
};

}  // namespace platform
