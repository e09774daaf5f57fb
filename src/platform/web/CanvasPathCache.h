#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/Path.h"

namespace web {

// Outlines already turned into the page's Path2D objects, keyed by the
// rt::Path they came from. Library art is immutable and outlives every frame,
// so a path's address identifies it; a fingerprint of its commands guards
// against a freed path whose address was reused for different art. Crossing
// into the page costs more than drawing, so each outline crosses once.
class CanvasPathCache {
 public:
  CanvasPathCache() = default;
  ~CanvasPathCache();
  CanvasPathCache(const CanvasPathCache&) = delete;
  CanvasPathCache& operator=(const CanvasPathCache&) = delete;

  // The page's handle of the outline, made on first use.
  int handle(const rt::Path& path);
  // Marks the end of a frame and drops paths nobody drew for a while, so art
  // that code creates and throws away does not pile up in the page.
  void endFrame();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int handle = 0;
    const rt::Path::Command* commands = nullptr;
    size_t count = 0;
    rt::Point first, last;
    std::uint64_t lastUsed = 0;
  };
  static bool matches(const Entry& e, const rt::Path& path);
  int make(const rt::Path& path);

  std::unordered_map<const rt::Path*, Entry> entries_;
  std::vector<double> scratch_;
  std::uint64_t frame_ = 0;
};

}  // namespace web
