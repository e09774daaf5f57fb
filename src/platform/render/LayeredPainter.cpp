#include "render/LayeredPainter.h"

namespace platform {

LayeredPainter::LayeredPainter(cairo_t* cr, CairoPathCache* cache, LayerCache& layers)
    : CairoPainter(cr, cache), layers_(layers) {
  ownRadials_ = true;
  trailsInPlace_ = true;
}

void LayeredPainter::drawArt(const rt::Graphic& g, const rt::Matrix& m) {
  const auto place = layers_.place(g, m, alpha());
  if (!place) {
    drawItems(g);
    return;
  }
  layers_.sawArt(g.id());
  const LayerCache::Canvas box = place->box();
  if (const LayerCache::Layer* found = layers_.find(place->key, &box)) {
    const LayerCache::Layer layer = *found;
    copyLayer(layer, place->x(layer), place->y(layer), false);
    return;
  }
  drawItems(g);
  layers_.drewOutlines(place->key, box);
  // A picture draws all of the art: a sighting counts only where this
  // paint shows most of it.
  if (!mostlyInside(*place, clipBox())) return;
  layers_.sawCost(place->key, place->cost);
  wants_ = wants_ || layers_.worthMaking(place->key, place->pixels());
}

}  // namespace platform
