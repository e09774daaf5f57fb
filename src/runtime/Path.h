#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/Paint.h"
#include "runtime/Result.h"

namespace rt {

// A vector outline made of move, line, cubic and close commands. The runtime
// keeps its own flattened copy, so bounds and hit tests never ask a painter.
class Path {
 public:
  enum class Op { Move, Line, Cubic, Close };
  struct Command {
    Op op;
    Point p[3];  // Move/Line: p[0]; Cubic: control 1, control 2, end
  };

  Path() = default;
  Path(const Path& other);
  Path& operator=(const Path& other);
  // The source is left empty under an identity of its own, so a cache
  // never mistakes what is built in it next for the outline that moved away.
  Path(Path&& other) noexcept;
  Path& operator=(Path&& other) noexcept;
  // SVG path data: M L H V C S Q T A Z in both cases.
  static Result<Path> parseSvg(std::string_view d);

  void moveTo(Point p);
  void lineTo(Point p);
  void cubicTo(Point c1, Point c2, Point end);
  void quadTo(Point c, Point end);
  void close();
  void addRect(const Rect& r);
  void addEllipse(Point center, double rx, double ry);
  void append(const Path& other, const Matrix& m);

  const std::vector<Command>& commands() const { return cmds_; }
  // Lets go of room kept for commands to come, once none will: the
  // library's outlines are built a command at a time and then kept for
  // the whole run. The commands, and so the id, stay as they are.
  void shrinkToFit() { cmds_.shrink_to_fit(); }
  bool empty() const { return cmds_.empty(); }
  // Names these exact commands for as long as the process runs: every change
  // takes a number never handed out before, and a copy shares it only while
  // it holds the same commands. Painters key converted outlines by it.
  std::uint64_t id() const { return id_; }

  // Subpaths as polylines, each closed implicitly for filling. Worked out
  // on first use; painters drawing bands of one frame at once may all ask
  // at the same time, so that first use is guarded. The bounds are those of
  // the polylines, but kept apart: every outline of the library is
  // measured, few are ever hit-tested, and the polylines of all of them
  // took 7.5 MB.
  const std::vector<std::vector<Point>>& polylines() const;
  Rect bounds() const;
  bool fillContains(Point p, FillRule rule) const;
  bool strokeContains(Point p, double halfWidth) const;

 private:
  static std::uint64_t nextId();
  void invalidate() {
    flatValid_.store(false, std::memory_order_relaxed);
    boundsValid_.store(false, std::memory_order_relaxed);
    flat_.clear();
    flat_.shrink_to_fit();
    id_ = nextId();
  }
  void copyFlat(const Path& other);
  std::vector<Command> cmds_;
  std::uint64_t id_ = nextId();
  mutable std::vector<std::vector<Point>> flat_;
  mutable Rect bounds_;
  mutable std::atomic<bool> flatValid_{false}, boundsValid_{false};
};

}  // namespace rt
