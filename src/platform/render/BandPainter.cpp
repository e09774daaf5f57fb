/*
 * Paints one band, copying a picture where the cache or the early batch has one and drawing the
 * items otherwise. The boxes covered are gathered by key as it goes, for the caller to read
 * afterwards.
 */
#include "render/BandPainter.h"

#include "render/PictureBatch.h"

namespace platform {

BandPainter::BandPainter(cairo_t* cr, CairoPathCache* cache, const LayerCache& layers,
                         const LayerCache::Canvas& area, const PictureBatch* early)
    : CairoPainter(cr, cache), layers_(layers), area_(area), early_(early) {
  ownRadials_ = true;
  trailsInPlace_ = true;
}

void BandPainter::drawArt(const rt::Graphic& g, const rt::Matrix& m) {
  const auto place = layers_.place(g, m, alpha());
  if (!place) {
    drawItems(g);
    return;
  }
  const LayerCache::Layer* found = layers_.peek(place->key);
  if (!found && early_) found = early_->wait(place->key);
  if (found) {
    const LayerCache::Layer layer = *found;
    copyLayer(layer, place->x(layer), place->y(layer), true);
    copied_[place->key].include(place->box());
    return;
  }
  drawItems(g);
  outlined_[place->key].include(place->box());
  // A key met again in this band keeps its first cost.
  if (mostlyInside(*place, area_)) seen_.emplace(place->key, place->cost);
}

}  // namespace platform
