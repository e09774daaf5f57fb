/*
 * Sorts the art it walks by cache key: art with a picture goes to held_, and the rest to wanted_
 * if it lies mostly on the canvas and costs enough more than a copy.
 */
#include "render/AheadSurvey.h"

namespace platform {

AheadSurvey::AheadSurvey(cairo_t* cr, CairoPathCache* cache, const LayerCache& layers)
    : CairoPainter(cr, cache), layers_(layers) {
  ownRadials_ = true;
}

void AheadSurvey::drawGraphic(const rt::Graphic& g) { surveyGraphic(g); }

void AheadSurvey::drawArt(const rt::Graphic& g, const rt::Matrix& m) {
  const auto place = layers_.place(g, m, alpha());
  if (!place) return;
  if (layers_.peek(place->key)) {
    held_.insert(place->key);
    return;
  }
  if (!mostlyInside(*place, layers_.canvas())) return;
  if (place->cost < LayerCache::kWorth * layers_.copyCost(place->pixels())) return;
  // The entry points at g, so g must outlive the list.
  if (listed_.insert(place->key).second) wanted_.push_back({&g, *place, m, {}});
}

}  // namespace platform
