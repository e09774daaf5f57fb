#include "render/PixelPool.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace platform {

namespace {

// Cairo tells user data apart by the key's address, so its content does not matter.
cairo_user_data_key_t blockKey;

// Capacities are rounded up, so a picture a little larger than the last
// one of its art still finds memory. Most pictures are far smaller than a
// large grain: rounding them all to it held twice the layer budget in
// memory, so the grain grows with the picture, a sixteenth of it at most.
constexpr size_t kPage = 4096, kLargeGrain = 64 * 1024;
size_t rounded(size_t bytes) {
  const size_t grain = std::clamp(std::bit_floor(bytes / 16 + 1), kPage, kLargeGrain);
  return (bytes + grain - 1) / grain * grain;
}

}  // namespace

struct PixelPool::Block {
  PixelPool* pool;
  void* memory;
  size_t capacity;
};

PixelPool::~PixelPool() { trimTo(0); }

void PixelPool::setKeep(size_t bytes) {
  {
    std::lock_guard<std::mutex> g(lock_);
    keep_ = bytes;
  }
  // Called after the guard's scope ends, since trimTo locks the same mutex, which is not
  // recursive.
  trimTo(bytes);
}

void PixelPool::trimTo(size_t bytes) {
  std::lock_guard<std::mutex> g(lock_);
  while (kept_ > bytes && !free_.empty()) {
    auto largest = std::prev(free_.end());
    kept_ -= largest->first;
    std::free(largest->second);
    free_.erase(largest);
  }
}

size_t PixelPool::kept() const {
  std::lock_guard<std::mutex> g(lock_);
  return kept_;
}

void PixelPool::take(void* memory, size_t capacity) {
  std::lock_guard<std::mutex> g(lock_);
  if (kept_ + capacity > keep_) {
    std::free(memory);
    return;
  }
  free_.emplace(capacity, memory);
  kept_ += capacity;
}

void PixelPool::giveBack(void* block) {
  auto* b = static_cast<Block*>(block);
  b->pool->take(b->memory, b->capacity);
  delete b;
}

cairo_surface_t* PixelPool::surface(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  if (stride <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(h);
  const size_t capacity = rounded(bytes);
  void* memory = nullptr;
  size_t got = capacity;
  {
    std::lock_guard<std::mutex> g(lock_);
    // The smallest block that is large enough. A 300 x 200 picture needs 240000 bytes, rounded to
    // 262144, and takes a block of up to 327680.
    const auto it = free_.lower_bound(capacity);
    if (it != free_.end() && it->first <= capacity + capacity / 4) {
      memory = it->second;
      // The block's real capacity travels with it, so that take later files and counts it at its
      // true size.
      got = it->first;
      kept_ -= got;
      free_.erase(it);
    }
  }
  // aligned_alloc wants a size that is a multiple of the alignment, which the rounding ensures.
  if (!memory) memory = std::aligned_alloc(64, capacity);
  if (!memory) return nullptr;
  // Reused memory still holds an earlier picture's pixels.
  std::memset(memory, 0, bytes);
  auto* block = new (std::nothrow) Block{this, memory, got};
  cairo_surface_t* s = block ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory),
                                                                   CAIRO_FORMAT_ARGB32, w, h, stride)
                             : nullptr;
  if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &blockKey, block, &PixelPool::giveBack) != CAIRO_STATUS_SUCCESS) {
    // giveBack was not attached on this path, so block and memory are released by hand, the memory
    // only after the surface that points into it.
    if (s) cairo_surface_destroy(s);
    delete block;
    std::free(memory);
    return nullptr;
  }
  return s;
}

}  // namespace platform
