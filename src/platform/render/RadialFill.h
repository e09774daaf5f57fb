#pragma once

#include <cairo.h>

#include "runtime/Paint.h"

namespace platform {

// Fills cr's current path with a radial gradient that spreads from its
// centre, working out its colours per device pixel here rather than in
// cairo: cairo's general two-circle gradient costs about twenty times a
// flat fill per pixel, and soft glows of that kind are most of what the
// art costs to draw. The colours follow cairo's own way of blending stops,
// so the two differ by a level at most, now and then.
//
// Each pixel's colour depends on where it is alone, not on the clip, so a
// band of rows gets exactly the pixels of one paint. Keeps the path when
// preserve is set. False, having drawn nothing, when the gradient or the
// area is past what it takes on: the caller fills with cairo then.
bool fillRadial(cairo_t* cr, const rt::RadialGradient& g, double alpha, bool preserve);

}  // namespace platform
