/*
 * Draws a graphic's items in order, each fill before its stroke, so the stroke stays on top.
 */
#include "runtime/Painter.h"

#include "runtime/Graphic.h"

namespace rt {

void Painter::drawGraphic(const Graphic& g) {
  for (const auto& it : g.items()) {
    if (it.fill) fill(it.path, *it.fill, it.rule);
    if (it.stroke) stroke(it.path, *it.stroke, it.strokeStyle);
  }
}

}  // namespace rt
