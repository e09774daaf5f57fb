/*
 * Supplies the point, rectangle and affine matrix values that layout, hit tests and painting
 * compute with. A default Rect is empty and serves as the start of a union: points and boxes are
 * included one by one. Matrices chain by multiplication and carry points or whole boxes between
 * coordinate spaces.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Axis-aligned rectangle; an empty one (no content) has left > right.
struct Rect {
  double left = std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();

  static Rect ltrb(double l, double t, double r, double b) { return Rect{l, t, r, b}; }
  bool empty() const { return left > right || top > bottom; }
  double width() const { return empty() ? 0 : right - left; }
  double height() const { return empty() ? 0 : bottom - top; }
  void include(Point p) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  void include(const Rect& r) {
    // An empty box holds infinities, and including its corners would stretch this one without
    // limit.
    if (r.empty()) return;
    include(Point{r.left, r.top});
    include(Point{r.right, r.bottom});
  }
  Rect inflated(double d) const { return empty() ? *this : Rect{left - d, top - d, right + d, bottom + d}; }
  Rect intersected(const Rect& o) const {
    // Boxes that lie apart give an empty result: 0 to 10 and 20 to 30 yield left 20 and right 10.
    return Rect{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  // Touching edges count as intersecting, as two shapes that meet overlap on screen.
  bool intersects(const Rect& o) const {
    return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
  // All four edges count as inside; a default empty box contains no point.
  bool contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translation(double x, double y) { return Matrix{1, 0, 0, 1, x, y}; }
  // Scale first, then rotate (degrees, clockwise on a y-down screen), then translate.
  static Matrix compose(double x, double y, double sx, double sy, double rotDeg) {
    const double r = rotDeg * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    // At 90 degrees with scale 1, the point (1, 0) goes to (0, 1), which is down on the screen.
    return Matrix{cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  Point apply(Point p) const { return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this * o: apply o first, then this.
  Matrix operator*(const Matrix& o) const {
    return Matrix{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                  b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  bool invertible() const { return std::abs(determinant()) > 1e-12; }
  Matrix inverted() const {
    const double det = determinant();
    // A node scaled to zero has no inverse. The zero matrix avoids the division and sends every
    // point to the origin.
    if (std::abs(det) < 1e-12) return Matrix{0, 0, 0, 0, 0, 0};
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after the linear part: for scale 2 and tx 10, ia is 0.5 and the new tx
    // is -5, so 30 maps back to 10.
    return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  Rect apply(const Rect& r) const {
    Rect out;
    if (r.empty()) return out;
    // Rotation can make any corner the outermost, so all four are included. The result is a
    // bounding box: a 10 by 10 square turned 45 degrees measures about 14.1.
    out.include(apply(Point{r.left, r.top}));
    out.include(apply(Point{r.right, r.top}));
    out.include(apply(Point{r.left, r.bottom}));
    out.include(apply(Point{r.right, r.bottom}));
    return out;
  }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace rt
