#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "runtime/Path.h"

namespace platform {

// Outlines already converted to cairo's path layout, keyed by the id of the
// rt::Path they came from. An id names one set of commands for the process's
// lifetime, so a freed path whose memory holds other art next is a new key.
//
// Bounded: paths nobody drew for a while are dropped, and past kMaxPoints
// stored points the least recently drawn go first, so art that code creates
// and throws away every frame cannot grow it without end.
//
// Painters drawing bands of one frame at once share it: append() may be
// called from several threads, endFrame() only between frames.
class CairoPathCache {
 public:
  // About 16 MB of converted outlines; the whole library of art needs a
  // fraction of that.
  static constexpr size_t kMaxPoints = size_t{1} << 20;

  // Appends the outline to cr's current path, converting it on first use.
  void append(cairo_t* cr, const rt::Path& path);
  // Converts the outline now, if it is not yet, so that threads drawing it
  // next only look it up.
  void warm(const rt::Path& path) { converted(path); }
  // Marks the end of a frame and drops paths nobody drew for a while, and
  // the least recently drawn past the bound.
  void endFrame();
  size_t size() const { return entries_.size(); }
  size_t storedPoints() const { return points_; }

 private:
  struct Entry {
    std::vector<cairo_path_data_t> data;
    std::atomic<std::uint64_t> lastUsed{0};
  };
  static void convert(const rt::Path& path, std::vector<cairo_path_data_t>& out);
  const std::vector<cairo_path_data_t>& converted(const rt::Path& path);
  void evict(std::uint64_t olderThan);
  void shrinkToBound();

  std::shared_mutex lock_;
  // Entries stay where they are until endFrame(), so what append() found
  // can be read outside the lock.
  std::unordered_map<std::uint64_t, Entry> entries_;
  size_t points_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
