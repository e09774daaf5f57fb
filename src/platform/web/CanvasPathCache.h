#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/Path.h"

namespace web {

// Outlines already turned into the page's Path2D objects, keyed by the id of
// the rt::Path they came from: an id names one set of commands for the
// process's lifetime, so a freed path whose memory holds other art next is a
// new key. Crossing into the page costs more than drawing, so each outline
// crosses once.
//
// Bounded: paths nobody drew for a while are dropped, and past kMaxPoints
// stored points the least recently drawn go first.
class CanvasPathCache {
 public:
  static constexpr size_t kMaxPoints = size_t{1} << 20;

  CanvasPathCache() = default;
  ~CanvasPathCache();
  CanvasPathCache(const CanvasPathCache&) = delete;
  CanvasPathCache& operator=(const CanvasPathCache&) = delete;

  // The page's handle of the outline, made on first use.
  int handle(const rt::Path& path) { return entry(path).outline.handle; }
  // The handle, and a box the outline never leaves: the one around its
  // points and control points, which hold every curve between them.
  struct Outline {
    int handle = 0;
    rt::Rect hull;
  };
  const Outline& outline(const rt::Path& path) { return entry(path).outline; }
  // Marks the end of a frame and drops paths nobody drew for a while, so art
  // that code creates and throws away does not pile up in the page.
  void endFrame();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Outline outline;
    size_t points = 0;
    std::uint64_t lastUsed = 0;
  };
  Entry& entry(const rt::Path& path);
  Outline make(const rt::Path& path);
  void evict(std::uint64_t olderThan);

  std::unordered_map<std::uint64_t, Entry> entries_;
  size_t points_ = 0;
  std::vector<double> scratch_;
  std::uint64_t frame_ = 0;
};

}  // namespace web
