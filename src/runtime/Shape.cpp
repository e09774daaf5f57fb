/*
 * Passes painting and hit tests to the graphic; an invisible shape is never hit.
 */
#include "runtime/Shape.h"

namespace rt {

bool Shape::hitArt(Point local) const {
  if (!visible()) return false;
  return graphic_->hit(local);
}

void Shape::paint(Painter& painter) const { graphic_->paint(painter); }

}  // namespace rt
