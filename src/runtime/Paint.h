/*
 * Plain values that say how an outline is coloured: a Paint holds one flat colour or one gradient,
 * while fill rule and stroke style are passed beside it.
 */
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
  friend bool operator==(const Color&, const Color&) = default;
};

struct GradientStop {
  double offset = 0;
  Color color;
};

struct LinearGradient {
  Point from, to;
  std::vector<GradientStop> stops;
};

struct RadialGradient {
  Point center;
  double radius = 1;
  std::vector<GradientStop> stops;
};

using Paint = std::variant<Color, LinearGradient, RadialGradient>;

// NonZero fills where the winding count is not 0, EvenOdd where it is odd.
enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct StrokeStyle {
  double width = 1;
  LineCap cap = LineCap::Round;
  LineJoin join = LineJoin::Round;
};

}  // namespace rt
