/*
 * Walks an area's art without painting and sorts it by picture key. Art the cache already holds
 * stops there; the rest is listed once per key. The boxes it shows at are joined to the lists only
 * when those are read.
 */
#include "render/LayerSurvey.h"

namespace platform {

LayerSurvey::LayerSurvey(cairo_t* cr, CairoPathCache* cache, LayerCache& layers, const LayerCache::Canvas& area,
                         bool twice)
    : CairoPainter(cr, cache), layers_(layers), area_(area), twice_(twice) {
  ownRadials_ = true;
}

void LayerSurvey::drawGraphic(const rt::Graphic& g) { surveyGraphic(g); }

void LayerSurvey::drawArt(const rt::Graphic& g, const rt::Matrix& m) {
  const auto place = layers_.place(g, m, alpha());
  if (!place) return;
  layers_.sawArt(g.id());
  const LayerCache::Key& key = place->key;
  const LayerCache::Canvas box = place->box();
  if (layers_.find(key, &box)) return;
  // Widened before the checks below, so a repeat showing still counts and each listed key has a
  // box.
  shown_[key].include(box);
  if (!mostlyInside(*place, area_) || !listed_.insert(key).second) return;
  if (layers_.worthMaking(key, place->pixels(), twice_)) wanted_.push_back({&g, *place, m, {}});
  unheld_.push_back({&g, *place, m, {}});
}

std::vector<CairoPainter::Wanted> LayerSurvey::withPlaces(std::vector<Wanted> list) const {
  for (Wanted& w : list) w.shown = shown_.at(w.place.key);
  return list;
}

}  // namespace platform
