#pragma once

#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/Path.h"

namespace platform {

// Outlines already converted to cairo's path layout, keyed by the rt::Path
// they came from. Library art is immutable and outlives every frame, so a
// path's address identifies it; a cheap fingerprint guards against a freed
// path whose address was reused for different art.
class CairoPathCache {
 public:
  // Appends the outline to cr's current path, converting it on first use.
  void append(cairo_t* cr, const rt::Path& path);
  // Marks the end of a frame and drops paths nobody drew for a while, so art
  // that code creates and throws away does not pile up.
  void endFrame();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::vector<cairo_path_data_t> data;
    const rt::Path::Command* commands = nullptr;
    size_t count = 0;
    rt::Point first, last;
    std::uint64_t lastUsed = 0;
  };
  static void convert(const rt::Path& path, std::vector<cairo_path_data_t>& out);
  static bool matches(const Entry& e, const rt::Path& path);

  std::unordered_map<const rt::Path*, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
