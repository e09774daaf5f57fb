/*
 * Keeps drawn pictures under their keys within a byte budget, letting the least recently used go
 * first. Each entry is stamped with the frame that last used it; bytes_ sums what is held and
 * frameBytes_ what the current frame has used, so inserts and removals must keep both in step.
 * Beside them, seen_ holds measured costs by key, and storing a picture removes its sighting.
 * endFrame moves the frame number on, which ages both maps.
 */
#include "render/LayerCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

std::uint64_t bits(double v) {
  std::uint64_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

}  // namespace

size_t LayerCache::Hash::operator()(const Key& k) const {
  std::uint64_t h = k.art;
  for (double v : {k.a, k.b, k.c, k.d, k.x, k.y, k.alpha}) h = mix(h, bits(v));
  return static_cast<size_t>(mix(h, k.placed));
}

LayerCache::~LayerCache() { clear(); }

void LayerCache::clear() {
  for (auto& [key, e] : layers_) cairo_surface_destroy(e.layer.surface);
  layers_.clear();
  seen_.clear();
  bytes_ = frameBytes_ = 0;
}

void LayerCache::setCanvas(const Canvas& canvas) {
  if (canvas == canvas_) return;
  clear();
  canvas_ = canvas;
}

void LayerCache::setBudget(size_t bytes) {
  budget_ = bytes;
  // Here even pictures used this frame may go, so a pointer from find must not be relied on after
  // the call.
  if (bytes_ > budget_) makeRoom(0, false);
}

const LayerCache::Layer* LayerCache::find(const Key& key) {
  const auto it = layers_.find(key);
  if (it == layers_.end()) return nullptr;
  // Only the first use in a frame adds the size: a picture found three times counts once.
  if (it->second.lastUsed != frame_) frameBytes_ += sizeOf(it->second.layer);
  it->second.lastUsed = frame_;
  return &it->second.layer;
}

// Ask before sawCost in the same frame: that restamps the sighting, and the answer turns to -1.
double LayerCache::costBefore(const Key& key) const {
  const auto it = seen_.find(key);
  // Only an earlier frame counts: art drawn in two areas of one frame, or
  // placed twice, may still be gone by the next.
  return it != seen_.end() && it->second.frame < frame_ ? it->second.cost : -1;
}

void LayerCache::sawCost(const Key& key, double nanoseconds) {
  auto [it, fresh] = seen_.try_emplace(key);
  it->second = {it->second.frame == frame_ ? std::max(it->second.cost, nanoseconds) : nanoseconds, frame_};
  if (fresh && seen_.size() > kMaxSightings) {
    // In frame 10 this drops sightings from frame 8 and before.
    std::erase_if(seen_, [this](const auto& kv) { return kv.second.frame + 1 < frame_; });
    if (seen_.size() > kMaxSightings) {
      seen_.clear();
      seen_.emplace(key, Sighting{nanoseconds, frame_});
    }
  }
}

void LayerCache::timedCopy(double pixels, double nanoseconds) {
  // Small copies say more about the fixed cost than about the rate.
  if (pixels < 20000) return;
  const double rate = std::max(0.0, nanoseconds - kCopyOverheadNs) / pixels;
  // A running average: an estimate of 1.0 and a rate of 2.6 give 1.1, so one slow copy moves it
  // little.
  copyNsPerPixel_ += (rate - copyNsPerPixel_) / 16;
}

void LayerCache::drop(std::unordered_map<Key, Entry, Hash>::iterator it) {
  bytes_ -= sizeOf(it->second.layer);
  if (it->second.lastUsed == frame_) frameBytes_ -= sizeOf(it->second.layer);
  cairo_surface_destroy(it->second.layer.surface);
  layers_.erase(it);
}

bool LayerCache::makeRoom(size_t need, bool spareThisFrame) {
  while (bytes_ + need > budget_) {
    auto oldest = layers_.end();
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
      if ((!spareThisFrame || it->second.lastUsed < frame_) &&
          (oldest == layers_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    }
    // What was dropped on the way here stays dropped, though the room was not found.
    if (oldest == layers_.end()) return false;
    drop(oldest);
  }
  return true;
}

bool LayerCache::store(const Key& key, const Layer& layer) {
  const size_t size = sizeOf(layer);
  // The surface belongs to the cache from the call on, so a refused one is destroyed here. The
  // size is tested before makeRoom, or a picture larger than the whole budget would push others
  // out in vain.
  if (!layer.surface || size > budget_ || !makeRoom(size, true)) {
    if (layer.surface) cairo_surface_destroy(layer.surface);
    return false;
  }
  auto [it, fresh] = layers_.try_emplace(key);
  if (!fresh) {
    bytes_ -= sizeOf(it->second.layer);
    cairo_surface_destroy(it->second.layer.surface);
  }
  if (!fresh && it->second.lastUsed == frame_) frameBytes_ -= sizeOf(it->second.layer);
  it->second.layer = layer;
  it->second.lastUsed = frame_;
  bytes_ += size;
  frameBytes_ += size;
  ++made_;
  seen_.erase(key);
  return true;
}

void LayerCache::endFrame() {
  ++frame_;
  frameBytes_ = 0;
  // Up to kIdleFrames the subtraction below would wrap around and make every entry look idle.
  if (frame_ % 32 != 0 || frame_ <= kIdleFrames) return;
  const std::uint64_t cut = frame_ - kIdleFrames;
  for (auto it = layers_.begin(); it != layers_.end();) {
    // Taken first, since drop erases the entry that it points to.
    const auto next = std::next(it);
    if (it->second.lastUsed < cut) drop(it);
    it = next;
  }
  std::erase_if(seen_, [cut](const auto& kv) { return kv.second.frame < cut; });
}

}  // namespace platform
