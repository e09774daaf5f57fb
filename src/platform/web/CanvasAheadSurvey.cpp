/*
 * Surveys art without drawing it, sorting each graphic by how it would be painted: pictures
 * already kept go into held_, those worth making into wanted_, and the rest have their outlines
 * handed to cache_.
 */
#include "web/CanvasAheadSurvey.h"

#include <algorithm>

#include "runtime/Graphic.h"

namespace web {

void CanvasAheadSurvey::clip(const rt::Path& path) {
  if (states_.clip()) outline(path);
}

void CanvasAheadSurvey::drawGraphic(const rt::Graphic& g) {
  if (!states_.drawing()) return;
  const rt::Matrix& m = states_.state().m;
  // Under a clip no picture is considered, so the art falls through to its outlines.
  if (states_.state().clips == 0) {
    if (const auto place = layers_.place(g, m, states_.state().alpha)) {
      if (layers_.peek(place->key)) {
        held_.insert(place->key);
        return;
      }
      const CanvasLayers::Canvas& c = layers_.canvas();
      const double inside = static_cast<double>(std::max(0, std::min(place->right, c.right) - std::max(place->left, c.left))) *
                            std::max(0, std::min(place->bottom, c.bottom) - std::max(place->top, c.top));
      // When only_ is given, its keys decide and the cost is not weighed.
      const bool worth = only_ ? only_->count(place->key) > 0
                               : place->cost >= CanvasLayers::kWorth * layers_.copyCost(place->pixels());
      // At least half must be on the canvas: 5000 pixels of a 10000-pixel picture.
      if (inside >= place->pixels() / 2 && worth) {
        if (listed_.insert(place->key).second) wanted_.push_back({&g, *place, m, states_.state().alpha});
        // Drawn from the picture: its outlines cross when it is made.
        return;
      }
    }
  }
  if (cache_)
    for (const auto& it : g.items())
      if (!it.path.empty()) cache_->handle(it.path);
}

}  // namespace web
