#pragma once

#include <cairo.h>

#include "render/LayerBook.h"

namespace platform {

// What cairo spends on art, fitted by bench/art_cost_bench (release build,
// x86-64, pinned to one core) to 3,586 draws of the game's graphics on
// every screen and stage at 1x and 2x, and to 40 copies of pictures from
// 16 x 16 to 800 x 600 pixels. These figures predict the draws to within
// 58% (median; 86% at the 90th percentile), the copies to within 4% (11%);
// the first figures, read off frame_bench, were off by 82% (267%) and 47%
// (239%). Items and outline commands trade off between runs (83 and 27 ns,
// or 0 and 33); a colour's fill costs no more than copying its picture,
// so art of plain fills is seldom worth one.
inline constexpr ArtCostModel kCairoArtCosts{
    .itemNs = 83,
    .commandNs = 27,
    .solidNsPerPixel = 0,
    .linearNsPerPixel = 0.8,
    .radialNsPerPixel = 10,
    .strokeNsPerPixel = 16.4,
    .copyNs = 640,
    .copyNsPerPixel = 0.46,
};

// The window's pictures of art: cairo image surfaces, destroyed when dropped.
class LayerCache : public LayerBook<cairo_surface_t*, &cairo_surface_destroy> {
 public:
  explicit LayerCache(size_t budgetBytes = 0, const ArtCostModel& costs = kCairoArtCosts)
      : LayerBook(budgetBytes, costs) {}
};

}  // namespace platform
