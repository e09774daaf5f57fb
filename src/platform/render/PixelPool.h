#pragma once

#include <cairo.h>

#include <cstddef>
#include <map>
#include <mutex>

namespace platform {

// Memory for pictures of art, kept when a picture goes and handed to the
// next one. Memory the process has never written to costs a page fault per
// page the first time it is: for a picture made while a new screen comes
// in, that was most of what making it cost, more so with several threads
// faulting at once.
//
// Thread-safe. Surfaces made here must be destroyed before the pool.
class PixelPool {
 public:
  // Keeps at most this many bytes of memory no picture uses.
  explicit PixelPool(size_t keepBytes = 0) : keep_(keepBytes) {}
  ~PixelPool();
  PixelPool(const PixelPool&) = delete;
  PixelPool& operator=(const PixelPool&) = delete;

  void setKeep(size_t bytes);
  // A cleared ARGB32 surface of w x h on memory from the pool; nullptr when
  // none could be made. The memory comes back when cairo lets it go.
  cairo_surface_t* surface(int w, int h);
  size_t kept() const;

 private:
  struct Block;
  static void giveBack(void* block);
  void take(void* memory, size_t capacity);
  void trimTo(size_t bytes);

  mutable std::mutex lock_;
  std::multimap<size_t, void*> free_;  // by capacity
  size_t keep_ = 0, kept_ = 0;
};

}  // namespace platform
