#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {

// Where a brush's tip went over one paint zone, in the zone's own
// coordinates: round-ended pieces of the tip's path, each as wide as the tip
// was. What it holds only grows, so the paint it uncovers never shrinks.
class BrushTrail {
 public:
  struct Piece {
    Point from, to;
    double radius = 0;
  };
  // How the paint fades out at the trail's edge: passes from the outermost
  // in, each a stroke of the whole trail at this share of the radius and
  // this opacity, laid one over another. Together they rise evenly from
  // nothing at kReach of the radius to all of the paint at four fifths of
  // it, so the trail reads as wide as its pieces. (The window's painter
  // works the same rise out per pixel.)
  struct Pass {
    double share, alpha;
  };
  static constexpr Pass kPasses[] = {{1.2, 0.25}, {1.07, 1.0 / 3}, {0.94, 0.5}, {0.8, 1.0}};
  // How far the paint reaches, as a share of a piece's radius.
  static constexpr double kReach = 1.2;

  // The tip stands at `at` now: a piece from where it stood at the last
  // call, unless the stroke was lifted since, or a dot where it lands.
  void brushTo(Point at, double radius);
  // The tip left the zone or the finger was lifted: the next touch starts a
  // piece of its own rather than joining the last.
  void lift() { open_ = false; }

  BrushTrail() : id_(nextId()) {}
  BrushTrail(const BrushTrail&) = delete;
  BrushTrail& operator=(const BrushTrail&) = delete;

  // Names this trail for the process's lifetime, so a painter keeping
  // something of it is not fooled by another trail at the same address.
  std::uint64_t id() const { return id_; }
  bool empty() const { return pieces_.empty(); }
  const std::vector<Piece>& pieces() const { return pieces_; }
  // Counts the pieces ever added, so a painter can tell what is new.
  std::uint64_t version() const { return pieces_.size(); }
  Rect bounds() const { return bounds_; }
  // Boxes reach as far as the paint does. The box of the pieces added after the trail stood at `version`.
  Rect boundsSince(std::uint64_t version) const;
  static Rect boundsOf(const Piece& p);

 private:
  static std::uint64_t nextId();

  std::uint64_t id_;
  std::vector<Piece> pieces_;
  Rect bounds_;
  Point last_;
  bool open_ = false;
};

}  // namespace rt
