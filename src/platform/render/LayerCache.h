#pragma once

#include <cairo.h>

#include "render/LayerBook.h"

namespace platform {

// What cairo spends on art (release build, x86-64, one core). First
// figures, from frame_bench's outline and copy times at 1x and 2x (the
// copy's are those the window's own timing started from).
inline constexpr ArtCostModel kCairoArtCosts{
    .itemNs = 900,
    .commandNs = 30,
    .solidNsPerPixel = 0.35,
    .linearNsPerPixel = 1.6,
    .radialNsPerPixel = 1.2,
    .strokeNsPerPixel = 0.8,
    .copyNs = 3000,
    .copyNsPerPixel = 0.5,
};

// The window's pictures of art: cairo image surfaces, destroyed when dropped.
class LayerCache : public LayerBook<cairo_surface_t*, &cairo_surface_destroy> {
 public:
  explicit LayerCache(size_t budgetBytes = 0, const ArtCostModel& costs = kCairoArtCosts)
      : LayerBook(budgetBytes, costs) {}
};

}  // namespace platform
