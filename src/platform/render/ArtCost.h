#pragma once

#include <algorithm>
#include <cmath>
#include <variant>

#include "runtime/Geometry.h"
#include "runtime/Graphic.h"

namespace platform {

// How far an item's paint reaches past its outline: half the line, more at
// a miter (the limit is 4) or a square cap's corner.
inline double strokeReach(const rt::GraphicItem& it) {
  if (!it.stroke || !(it.strokeStyle.width > 0) || !std::isfinite(it.strokeStyle.width)) return 0;
  const double half = it.strokeStyle.width / 2;
  if (it.strokeStyle.join == rt::LineJoin::Miter) return half * 4;
  return it.strokeStyle.cap == rt::LineCap::Square ? half * std::sqrt(2.0) : half;
}

// What drawing art from its outlines costs a painter, and what copying a
// picture of it costs, reckoned from the art alone: its items, the outline
// commands they take in, the device pixels their paint covers (a box's
// worth, the scale included) and what paint covers them.
//
// The same art under the same transform always costs the same, so which
// art a painter keeps as a picture, and in which pause it makes it,
// depends on the game alone, never on the machine or its load. Each front
// end fits the figures to its painter once, by a benchmark, and keeps them
// beside the figures they came from.
struct ArtCostModel {
  double itemNs = 0;     // an item drawn at all: its paint set up, its outline begun
  double commandNs = 0;  // each move, line or curve of an outline taken in
  // Each device pixel of an item's box filled with a colour, a linear or a
  // radial gradient; and each device pixel of a stroke's band.
  double solidNsPerPixel = 0, linearNsPerPixel = 0, radialNsPerPixel = 0, strokeNsPerPixel = 0;
  // A picture copied: the fixed part (setting up the composite), and each of
  // its pixels.
  double copyNs = 0, copyNsPerPixel = 0;

  double copy(double pixels) const { return copyNs + pixels * copyNsPerPixel; }

  double paintNsPerPixel(const rt::Paint& p) const {
    if (std::holds_alternative<rt::Color>(p)) return solidNsPerPixel;
    return std::holds_alternative<rt::LinearGradient>(p) ? linearNsPerPixel : radialNsPerPixel;
  }

  // One item under the device transform m, whose paint reaches over the
  // device box `reach`, cut to `within` (the canvas).
  double item(const rt::GraphicItem& it, const rt::Matrix& m, const rt::Rect& reach, const rt::Rect& within) const {
    const rt::Rect seen = reach.intersected(within);
    const double area = seen.empty() ? 0 : seen.width() * seen.height();
    double ns = itemNs + static_cast<double>(it.path.commands().size()) * commandNs;
    if (it.fill) ns += area * paintNsPerPixel(*it.fill);
    if (it.stroke && it.strokeStyle.width > 0 && std::isfinite(it.strokeStyle.width)) {
      // A band the line's width round the box, at most the box.
      const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
      const double band = (seen.width() + seen.height()) * 2 * it.strokeStyle.width * scale;
      ns += std::min(area, band) * strokeNsPerPixel;
    }
    return ns;
  }
};

}  // namespace platform
