#pragma once

#include "runtime/Geometry.h"

namespace rt {

// Pointer input in stage coordinates. Mouse and the first touch both drive
// the one pointer.
struct PointerInput {
  enum class Kind { Move, Press, Release } kind = Kind::Move;
  Point position;
};

enum class Cursor { Arrow, Hand, Hidden };

}  // namespace rt
