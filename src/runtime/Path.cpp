/*
 * Turns SVG path text or drawing calls into move, line, cubic and close commands, and answers
 * bounds and hit tests from polylines made of them. Text passes through a small reader into the
 * parser, which rewrites arcs and quadratics as cubics, so flattening has just those four commands
 * to handle. A change to the commands drops the flattened copy and the bounds and takes a new id;
 * either is worked out again when next asked for, under one lock shared by the process, and
 * published through an atomic flag. That lock does not cover changing a path while another thread
 * reads it.
 */
#include "runtime/Path.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "runtime/ArtLimits.h"

namespace rt {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A cursor over text that is viewed, not copied, so the text must outlive it. Separators are
// skipped before a test or a read, except in command(), which relies on atCommand() having run.
class SvgReader {
 public:
  explicit SvgReader(std::string_view d) : d_(d) {}
  void skipSeparators() {
    while (i_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[i_])) || d_[i_] == ',')) ++i_;
  }
  bool atEnd() {
    skipSeparators();
    return i_ >= d_.size();
  }
  // The letter e belongs to a number's exponent and is no SVG command; a stray one makes the parse
  // fail.
  bool atCommand() {
    skipSeparators();
    return i_ < d_.size() && std::isalpha(static_cast<unsigned char>(d_[i_])) && d_[i_] != 'e' && d_[i_] != 'E';
  }
  bool atNumber() {
    skipSeparators();
    if (i_ >= d_.size()) return false;
    const char c = d_[i_];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  char command() { return d_[i_++]; }
  bool number(double& out) {
    skipSeparators();
    // strtod needs a terminated string, which a view does not promise. The cut at 64 characters
    // keeps a long path from being copied whole for each number.
    const std::string rest(d_.substr(i_, std::min<size_t>(64, d_.size() - i_)));
    char* end = nullptr;
    out = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    i_ += static_cast<size_t>(end - rest.c_str());
    return std::isfinite(out);
  }
  // Arc flags may be written without separators ("a1 1 0 01 5 5").
  bool flag(bool& out) {
    skipSeparators();
    if (i_ < d_.size() && (d_[i_] == '0' || d_[i_] == '1')) {
      out = d_[i_++] == '1';
      return true;
    }
    return false;
  }
  size_t position() const { return i_; }

 private:
  std::string_view d_;
  size_t i_ = 0;
};

// Elliptical arc to cubic Béziers, following the SVG implementation notes.
void arcTo(Path& path, Point from, double rx, double ry, double phiDeg, bool large, bool sweep, Point to) {
  if (from == to) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx < 1e-9 || ry < 1e-9) {
    path.lineTo(to);
    return;
  }
  const double phi = phiDeg * kPi / 180.0, cs = std::cos(phi), sn = std::sin(phi);
  const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
  const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
  double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Above 1 the radii are too short to span the ends, so both grow by the same factor until they
  // just do: from (0,0) to (10,0) with radii 3, lambda is 25/9 and the radii become 5.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  // Two ellipses pass through both ends, and the sign picks one. From (0,0) to (10,10) with radii
  // 10, coef is 1: with sweep alone set the centre is (0,10), with large set too it is (10,0).
  if (large == sweep) coef = -coef;
  const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const double cx = cs * cxp - sn * cyp + (from.x + to.x) / 2, cy = sn * cxp + cs * cyp + (from.y + to.y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double t1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
  double dt = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  // atan2 gives the turn within half a circle either way; sweep demands growing angles and its
  // absence falling ones, so a 90 degree turn without sweep becomes -270.
  if (!sweep && dt > 0) dt -= 2 * kPi;
  if (sweep && dt < 0) dt += 2 * kPi;
  // At most a whole turn in quarters; an angle the arithmetic lost is a line.
  if (!(std::abs(dt) <= 2 * kPi)) {
    path.lineTo(to);
    return;
  }
  // At most a quarter turn per cubic. The small subtraction keeps rounding from making three
  // pieces of a half turn, and max keeps a turn of 0 from dividing by zero below.
  const int segs = std::max(1, static_cast<int>(std::ceil(std::abs(dt) / (kPi / 2) - 1e-9)));
  // k is the handle length, as a share of the tangent, that fits a cubic to an arc of this step; a
  // quarter turn gives about 0.5523, as in addEllipse().
  const double step = dt / segs, k = 4.0 / 3.0 * std::tan(step / 4);
  auto onEllipse = [&](double a) { return Point{rx * std::cos(a), ry * std::sin(a)}; };
  auto rot = [&](Point p) { return Point{cs * p.x - sn * p.y + cx, sn * p.x + cs * p.y + cy}; };
  double t = t1;
  for (int s = 0; s < segs; ++s) {
    const double tn = t + step;
    const Point p0 = onEllipse(t), p3 = onEllipse(tn);
    const Point d0{-rx * std::sin(t), ry * std::cos(t)}, d3{-rx * std::sin(tn), ry * std::cos(tn)};
    // The last piece ends on the exact point given, so rounding leaves no gap before the next
    // command.
    path.cubicTo(rot({p0.x + k * d0.x, p0.y + k * d0.y}), rot({p3.x - k * d3.x, p3.y - k * d3.y}),
                 s == segs - 1 ? to : rot(p3));
    t = tn;
  }
}

// Appends the curve's points without p0, which the caller has already put in out. The control
// polygon's length sets the steps, one per 3 units between 4 and 64: a length of 90 gives 30.
void flattenCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3) {
  const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                     std::hypot(p3.x - p2.x, p3.y - p2.y);
  // Compared as a double first: a length past the int range must not wrap.
  const int n = static_cast<int>(std::clamp(len / 3.0, 4.0, 64.0));
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    out.push_back(Point{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                        u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

double segmentDistance(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

}  // namespace

Result<Path> Path::parseSvg(std::string_view d) {
  Path path;
  SvgReader r(d);
  Point cur, start, lastCtrl;
  char prevCmd = 0;
  char cmd = 0;
  // Checked where the point is absolute: relative steps add up.
  const std::string beyond =
      "a point beyond the " + std::to_string(static_cast<int>(kMaxArtCoordinate)) + " px either way that art may reach";
  bool far = false;
  const auto inReach = [&far](double v) {
    far = far || !(std::abs(v) <= kMaxArtCoordinate);
    return !far;
  };
  auto fail = [&](const std::string& what) {
    return Error{"path data: " + (far ? beyond : what) + " at character " + std::to_string(r.position())};
  };
  while (!r.atEnd()) {
    if (r.atCommand()) {
      cmd = r.command();
    } else if (cmd == 0) {
      return fail("expected a command");
    } else if (cmd == 'M') {
      // Pairs after a move's first are lines: "M0 0 10 0 10 10" is one move and two lines. Other
      // letters stay in cmd and repeat.
      cmd = 'L';
    } else if (cmd == 'm') {
      cmd = 'l';
    } else if (cmd == 'Z' || cmd == 'z') {
      return fail("number after close");
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    // Relative points count from cur, which a case moves only after reading its points: all three
    // of a "c" are measured from the curve's start.
    auto pt = [&](Point& p) {
      if (!r.number(p.x) || !r.number(p.y)) return false;
      if (rel) {
        p.x += cur.x;
        p.y += cur.y;
      }
      return inReach(p.x) && inReach(p.y);
    };
    switch (up) {
      case 'M': {
        Point p;
        if (!pt(p)) return fail("bad coordinates");
        path.moveTo(p);
        cur = start = p;
        break;
      }
      case 'L': {
        Point p;
        if (!pt(p)) return fail("bad coordinates");
        path.lineTo(p);
        cur = p;
        break;
      }
      case 'H': {
        double v;
        if (!r.number(v)) return fail("bad coordinate");
        cur.x = rel ? cur.x + v : v;
        // The text may be empty: a failed inReach() has set far, so fail() uses the message about
        // reach.
        if (!inReach(cur.x)) return fail("");
        path.lineTo(cur);
        break;
      }
      case 'V': {
        double v;
        if (!r.number(v)) return fail("bad coordinate");
        cur.y = rel ? cur.y + v : v;
        if (!inReach(cur.y)) return fail("");
        path.lineTo(cur);
        break;
      }
      case 'C': {
        Point c1, c2, p;
        if (!pt(c1) || !pt(c2) || !pt(p)) return fail("bad curve");
        path.cubicTo(c1, c2, p);
        lastCtrl = c2;
        cur = p;
        break;
      }
      case 'S': {
        Point c2, p;
        if (!pt(c2) || !pt(p)) return fail("bad curve");
        // S mirrors the last cubic control about the current point: at (10,0) with control (8,4),
        // c1 is (12,-4). After other commands lastCtrl may be old or quadratic, so cur stands in.
        const char pu = static_cast<char>(std::toupper(static_cast<unsigned char>(prevCmd)));
        const Point c1 = (pu == 'C' || pu == 'S') ? Point{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
        path.cubicTo(c1, c2, p);
        lastCtrl = c2;
        cur = p;
        break;
      }
      case 'Q': {
        Point c, p;
        if (!pt(c) || !pt(p)) return fail("bad curve");
        path.quadTo(c, p);
        lastCtrl = c;
        cur = p;
        break;
      }
      case 'T': {
        Point p;
        if (!pt(p)) return fail("bad curve");
        const char pu = static_cast<char>(std::toupper(static_cast<unsigned char>(prevCmd)));
        const Point c = (pu == 'Q' || pu == 'T') ? Point{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
        path.quadTo(c, p);
        lastCtrl = c;
        cur = p;
        break;
      }
      case 'A': {
        double rx, ry, phi;
        bool large, sweep;
        Point p;
        if (!r.number(rx) || !r.number(ry) || !r.number(phi) || !r.flag(large) || !r.flag(sweep) || !pt(p))
          return fail("bad arc");
        // Radii and rotation have not passed inReach(), so they have limits of their own; negative
        // radii are let through, as arcTo() drops the sign.
        if (!(std::abs(rx) <= kMaxArtLength && std::abs(ry) <= kMaxArtLength))
          return fail("an arc radius beyond " + std::to_string(static_cast<int>(kMaxArtLength)) + " px");
        if (!(std::abs(phi) <= kMaxArcRotation))
          return fail("an arc rotation beyond " + std::to_string(static_cast<int>(kMaxArcRotation)) + " degrees");
        arcTo(path, cur, rx, ry, phi, large, sweep, p);
        cur = p;
        break;
      }
      case 'Z':
        path.close();
        // Relative commands after a close go on from the subpath's start, matching what
        // eachPolyline() does at a Close.
        cur = start;
        break;
      default:
        return fail("unknown command");
    }
    prevCmd = cmd;
  }
  return path;
}

std::uint64_t Path::nextId() {
  // Shared by every runtime in the process: ids only have to be unique, and
  // 64 bits do not wrap in any process's lifetime.
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Copies what other worked out of its commands, if it has: taken under
// other's guard, since another thread may be working it out right now.
void Path::copyFlat(const Path& other) {
  // The acquire pairs with the release in polylines(): seeing true means flat_ is completely
  // written and can be copied without the lock.
  if (other.flatValid_.load(std::memory_order_acquire)) {
    flat_ = other.flat_;
    flatValid_.store(true, std::memory_order_relaxed);
  } else {
    // cmds_ already holds the other outline here, so a flattening left from the old one must go.
    flat_.clear();
    flatValid_.store(false, std::memory_order_relaxed);
  }
  if (other.boundsValid_.load(std::memory_order_acquire)) {
    bounds_ = other.bounds_;
    boundsValid_.store(true, std::memory_order_relaxed);
  } else {
    boundsValid_.store(false, std::memory_order_relaxed);
  }
}

Path::Path(const Path& other) : cmds_(other.cmds_), id_(other.id_) { copyFlat(other); }

Path& Path::operator=(const Path& other) {
  if (this == &other) return *this;
  cmds_ = other.cmds_;
  id_ = other.id_;
  copyFlat(other);
  return *this;
}

Path::Path(Path&& other) noexcept
    : cmds_(std::move(other.cmds_)),
      id_(other.id_),
      flat_(std::move(other.flat_)),
      bounds_(other.bounds_),
      flatValid_(other.flatValid_.load(std::memory_order_relaxed)),
      boundsValid_(other.boundsValid_.load(std::memory_order_relaxed)) {
  other.cmds_.clear();
  other.flat_.clear();
  other.invalidate();
}

Path& Path::operator=(Path&& other) noexcept {
  if (this == &other) return *this;
  cmds_ = std::move(other.cmds_);
  id_ = other.id_;
  flat_ = std::move(other.flat_);
  bounds_ = other.bounds_;
  flatValid_.store(other.flatValid_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  boundsValid_.store(other.boundsValid_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  // Assignment may leave a moved-from vector with contents, so both are emptied by hand;
  // invalidate() then drops flags that would still vouch for the old bounds.
  other.cmds_.clear();
  other.flat_.clear();
  other.invalidate();
  return *this;
}

void Path::moveTo(Point p) {
  cmds_.push_back({Op::Move, {p, {}, {}}});
  invalidate();
}
void Path::lineTo(Point p) {
  if (cmds_.empty()) return moveTo(p);
  cmds_.push_back({Op::Line, {p, {}, {}}});
  invalidate();
}
void Path::cubicTo(Point c1, Point c2, Point end) {
  if (cmds_.empty()) moveTo(c1);
  cmds_.push_back({Op::Cubic, {c1, c2, end}});
  invalidate();
}
void Path::quadTo(Point c, Point end) {
  Point cur{};
  for (auto it = cmds_.rbegin(); it != cmds_.rend(); ++it) {
    if (it->op == Op::Cubic) {
      cur = it->p[2];
      break;
    }
    if (it->op != Op::Close) {
      cur = it->p[0];
      break;
    }
  }
  // The same curve as a cubic: each control lies two thirds of the way from an end to c. From
  // (0,0) over (3,3) to (6,0) they are (2,2) and (4,2).
  cubicTo(Point{cur.x + 2.0 / 3.0 * (c.x - cur.x), cur.y + 2.0 / 3.0 * (c.y - cur.y)},
          Point{end.x + 2.0 / 3.0 * (c.x - end.x), end.y + 2.0 / 3.0 * (c.y - end.y)}, end);
}
void Path::close() {
  cmds_.push_back({Op::Close, {}});
  invalidate();
}
void Path::addRect(const Rect& r) {
  moveTo({r.left, r.top});
  lineTo({r.right, r.top});
  lineTo({r.right, r.bottom});
  lineTo({r.left, r.bottom});
  close();
}
// With positive radii this runs from the rightmost point towards larger y, the way round addRect()
// takes for an upright rectangle, so under the nonzero rule overlapping shapes add up instead of
// cutting holes.
void Path::addEllipse(Point c, double rx, double ry) {
  const double k = 0.5522847498;
  moveTo({c.x + rx, c.y});
  cubicTo({c.x + rx, c.y + k * ry}, {c.x + k * rx, c.y + ry}, {c.x, c.y + ry});
  cubicTo({c.x - k * rx, c.y + ry}, {c.x - rx, c.y + k * ry}, {c.x - rx, c.y});
  cubicTo({c.x - rx, c.y - k * ry}, {c.x - k * rx, c.y - ry}, {c.x, c.y - ry});
  cubicTo({c.x + k * rx, c.y - ry}, {c.x + rx, c.y - k * ry}, {c.x + rx, c.y});
  close();
}
void Path::append(const Path& other, const Matrix& m) {
  for (const auto& c : other.cmds_) cmds_.push_back({c.op, {m.apply(c.p[0]), m.apply(c.p[1]), m.apply(c.p[2])}});
  invalidate();
}

namespace {

// One lock for all paths: contention is rare, since nearly every outline
// is worked out once, when its art is first measured.
std::mutex& flatGuard() {
  static std::mutex guard;
  return guard;
}

// Hands each subpath of cmds, flattened, to done, in order; poly is the
// room it is built in.
template <class Done>
void eachPolyline(const std::vector<Path::Command>& cmds, std::vector<Point>& poly, Done&& done) {
  bool open = false;
  Point cur;
  for (const auto& c : cmds) {
    switch (c.op) {
      case Path::Op::Move:
        if (open) done(poly);
        poly.assign(1, c.p[0]);
        open = true;
        cur = c.p[0];
        break;
      case Path::Op::Line:
        if (!open) poly.assign(1, cur), open = true;
        poly.push_back(c.p[0]);
        cur = c.p[0];
        break;
      case Path::Op::Cubic:
        if (!open) poly.assign(1, cur), open = true;
        flattenCubic(poly, cur, c.p[0], c.p[1], c.p[2]);
        cur = c.p[2];
        break;
      case Path::Op::Close:
        // What follows starts again where this subpath began.
        if (open) {
          // open stays true, so a path ending in a close hands over one more polyline holding this
          // single point; fillContains() skips it for having under three points.
          cur = poly.front();
          done(poly);
          poly.assign(1, cur);
        }
        break;
    }
  }
  if (open) done(poly);
}

}  // namespace

const std::vector<std::vector<Point>>& Path::polylines() const {
  if (flatValid_.load(std::memory_order_acquire)) return flat_;
  std::lock_guard<std::mutex> lock(flatGuard());
  if (flatValid_.load(std::memory_order_relaxed)) return flat_;
  flat_.clear();
  std::vector<Point> poly;
  eachPolyline(cmds_, poly, [this](const std::vector<Point>& p) { flat_.push_back(p); });
  // Set last: a reader that sees true skips the lock and uses flat_ at once. The reference
  // returned holds until the path is changed, assigned to or moved from.
  flatValid_.store(true, std::memory_order_release);
  return flat_;
}

Rect Path::bounds() const {
  if (boundsValid_.load(std::memory_order_acquire)) return bounds_;
  std::lock_guard<std::mutex> lock(flatGuard());
  if (boundsValid_.load(std::memory_order_relaxed)) return bounds_;
  Rect b{};
  std::vector<Point> poly;
  // Walks the commands itself: polylines() would keep the points for good and, called here, lock
  // the same mutex a second time.
  eachPolyline(cmds_, poly, [&b](const std::vector<Point>& p) {
    for (const auto& q : p) b.include(q);
  });
  bounds_ = b;
  boundsValid_.store(true, std::memory_order_release);
  return bounds_;
}

bool Path::fillContains(Point p, FillRule rule) const {
  if (!bounds().contains(p)) return false;
  int winding = 0;
  for (const auto& poly : polylines()) {
    const size_t n = poly.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      // Counts edges crossed by a ray from p towards larger x, the modulo closing the polygon. One
      // end is compared with <= and the other with >, so a corner level with p is not counted
      // twice. In a 10 by 10 addRect() at the origin, (5,5) meets the right edge alone and winding
      // is 1.
      const Point a = poly[i], b = poly[(i + 1) % n];
      if (a.y <= p.y) {
        if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
      } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
        --winding;
      }
    }
  }
  // Compared with 0 since a negative odd winding leaves -1, not 1.
  return rule == FillRule::NonZero ? winding != 0 : (winding % 2) != 0;
}

// Goes by plain distance to the polyline, so joins and open ends count as round whatever style the
// stroke is painted in.
bool Path::strokeContains(Point p, double halfWidth) const {
  if (!bounds().inflated(halfWidth).contains(p)) return false;
  for (const auto& poly : polylines()) {
    if (poly.size() == 1 && std::hypot(p.x - poly[0].x, p.y - poly[0].y) <= halfWidth) return true;
    for (size_t i = 0; i + 1 < poly.size(); ++i)
      if (segmentDistance(p, poly[i], poly[i + 1]) <= halfWidth) return true;
  }
  return false;
}

}  // namespace rt
