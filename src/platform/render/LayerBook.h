#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace platform {

// Pictures of art as a painter last drew it, so art that looks the same as
// before is copied rather than drawn again from its outlines: most of a
// screen holds still from one frame to the next, and soft gradients cost
// many times their area to draw.
//
// A picture is keyed by what decides its pixels: the art, the linear part
// of its device transform, the sub-pixel phase of its position, and the
// opacity multiplied into it. Placements of the same library art that
// share all of these share one picture, at any whole-pixel offset. Art the
// canvas edge cuts is keyed by its exact position too, since the cut is
// part of its picture.
//
// Bounded by a byte budget: past it the least recently drawn pictures go,
// and a picture nobody drew for a while goes anyway.
//
// This is the bookkeeping alone: a Picture is whatever handle the front end
// draws with (a surface, the page's id of a canvas), never null or 0 when
// held, and Release gives it back once the cache lets it go.
template <class Picture, void (*Release)(Picture)>
class LayerBook {
 public:
  // Pictures not drawn for this many frames are dropped.
  static constexpr std::uint64_t kIdleFrames = 300;
  // Keys remembered without a picture (art seen once), at most.
  static constexpr size_t kMaxSightings = 8192;
  // A copy's fixed cost (setting up the composite), and the cost per pixel
  // to start from: both measured on this machine's release build.
  static constexpr double kCopyOverheadNs = 3000, kInitialCopyNsPerPixel = 0.5;

  struct Key {
    std::uint64_t art = 0;
    double a = 1, b = 0, c = 0, d = 1;
    // The fractional part of the translation, or all of it when the
    // picture is tied to its position.
    double x = 0, y = 0;
    double alpha = 1;
    bool placed = false;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Layer {
    Picture surface{};
    // Where the picture's top left pixel goes: relative to the whole part of
    // the translation, or in device pixels when the key is placed.
    int x = 0, y = 0, w = 0, h = 0;
  };

  explicit LayerBook(size_t budgetBytes = 0) : budget_(budgetBytes) {}
  ~LayerBook() { clear(); }
  LayerBook(const LayerBook&) = delete;
  LayerBook& operator=(const LayerBook&) = delete;

  // Where pictures may be drawn, in device pixels: art reaching past it is
  // cut there, as it is on the screen.
  struct Canvas {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Canvas&, const Canvas&) = default;
  };
  // A new canvas (another size of window) makes every picture stale.
  void setCanvas(const Canvas& canvas);
  const Canvas& canvas() const { return canvas_; }
  void setBudget(size_t bytes);
  size_t budget() const { return budget_; }

  // The picture for key, marked as drawn this frame; nullptr when none.
  const Layer* find(const Key& key);
  // What drawing key's art from its outlines cost when it was last timed
  // in an earlier frame, in nanoseconds; negative when it was not. Art seen
  // in two frames is likely to stay.
  double costBefore(const Key& key) const;
  // Records what drawing key's art from its outlines cost this frame.
  void sawCost(const Key& key, double nanoseconds);
  // What copying a picture of this many pixels costs, in nanoseconds, by
  // the copies timed so far.
  double copyCost(double pixels) const { return kCopyOverheadNs + pixels * copyNsPerPixel_; }
  void timedCopy(double pixels, double nanoseconds);
  // Whether a picture of this many bytes can be kept without dropping one
  // this frame has drawn (those are on the screen now).
  bool roomFor(size_t bytes) const { return frameBytes_ + bytes <= budget_; }
  // Takes the picture for key; false, and the picture released, when it
  // cannot fit in the budget.
  bool store(const Key& key, const Layer& layer);
  // Ends a frame: drops what was not drawn for a while.
  void endFrame();
  void clear();

  size_t bytes() const { return bytes_; }
  size_t layers() const { return layers_.size(); }
  // How many pictures were ever made.
  std::uint64_t made() const { return made_; }

 private:
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Layer layer;
    std::uint64_t lastUsed = 0;
  };
  static size_t sizeOf(const Layer& l) { return static_cast<size_t>(l.w) * static_cast<size_t>(l.h) * 4; }
  void drop(typename std::unordered_map<Key, Entry, Hash>::iterator it);
  // Frees room for `need` bytes, least recently drawn first; what this
  // frame drew is spared when asked (it is on the screen now).
  bool makeRoom(size_t need, bool spareThisFrame);

  std::unordered_map<Key, Entry, Hash> layers_;
  struct Sighting {
    double cost = -1;
    std::uint64_t frame = 0;
  };
  std::unordered_map<Key, Sighting, Hash> seen_;
  double copyNsPerPixel_ = kInitialCopyNsPerPixel;
  Canvas canvas_;
  size_t budget_ = 0, bytes_ = 0;
  size_t frameBytes_ = 0;  // of the pictures drawn this frame
  std::uint64_t frame_ = 1, made_ = 0;
};

namespace layer_book_detail {

inline std::uint64_t bits(double v) {
  std::uint64_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

}  // namespace layer_book_detail

template <class Picture, void (*Release)(Picture)>
size_t LayerBook<Picture, Release>::Hash::operator()(const Key& k) const {
  using namespace layer_book_detail;
  std::uint64_t h = k.art;
  for (double v : {k.a, k.b, k.c, k.d, k.x, k.y, k.alpha}) h = mix(h, bits(v));
  return static_cast<size_t>(mix(h, k.placed));
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::clear() {
  for (auto& [key, e] : layers_) Release(e.layer.surface);
  layers_.clear();
  seen_.clear();
  bytes_ = frameBytes_ = 0;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::setCanvas(const Canvas& canvas) {
  if (canvas == canvas_) return;
  clear();
  canvas_ = canvas;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::setBudget(size_t bytes) {
  budget_ = bytes;
  if (bytes_ > budget_) makeRoom(0, false);
}

template <class Picture, void (*Release)(Picture)>
const typename LayerBook<Picture, Release>::Layer* LayerBook<Picture, Release>::find(const Key& key) {
  const auto it = layers_.find(key);
  if (it == layers_.end()) return nullptr;
  if (it->second.lastUsed != frame_) frameBytes_ += sizeOf(it->second.layer);
  it->second.lastUsed = frame_;
  return &it->second.layer;
}

template <class Picture, void (*Release)(Picture)>
double LayerBook<Picture, Release>::costBefore(const Key& key) const {
  const auto it = seen_.find(key);
  // Only an earlier frame counts: art drawn in two areas of one frame, or
  // placed twice, may still be gone by the next.
  return it != seen_.end() && it->second.frame < frame_ ? it->second.cost : -1;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::sawCost(const Key& key, double nanoseconds) {
  auto [it, fresh] = seen_.try_emplace(key);
  it->second = {it->second.frame == frame_ ? std::max(it->second.cost, nanoseconds) : nanoseconds, frame_};
  if (fresh && seen_.size() > kMaxSightings) {
    std::erase_if(seen_, [this](const auto& kv) { return kv.second.frame + 1 < frame_; });
    if (seen_.size() > kMaxSightings) {
      seen_.clear();
      seen_.emplace(key, Sighting{nanoseconds, frame_});
    }
  }
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::timedCopy(double pixels, double nanoseconds) {
  // Small copies say more about the fixed cost than about the rate.
  if (pixels < 20000) return;
  const double rate = std::max(0.0, nanoseconds - kCopyOverheadNs) / pixels;
  copyNsPerPixel_ += (rate - copyNsPerPixel_) / 16;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::drop(typename std::unordered_map<Key, Entry, Hash>::iterator it) {
  bytes_ -= sizeOf(it->second.layer);
  if (it->second.lastUsed == frame_) frameBytes_ -= sizeOf(it->second.layer);
  Release(it->second.layer.surface);
  layers_.erase(it);
}

template <class Picture, void (*Release)(Picture)>
bool LayerBook<Picture, Release>::makeRoom(size_t need, bool spareThisFrame) {
  while (bytes_ + need > budget_) {
    auto oldest = layers_.end();
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
      if ((!spareThisFrame || it->second.lastUsed < frame_) &&
          (oldest == layers_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    }
    if (oldest == layers_.end()) return false;
    drop(oldest);
  }
  return true;
}

template <class Picture, void (*Release)(Picture)>
bool LayerBook<Picture, Release>::store(const Key& key, const Layer& layer) {
  const size_t size = sizeOf(layer);
  if (!layer.surface || size > budget_ || !makeRoom(size, true)) {
    if (layer.surface) Release(layer.surface);
    return false;
  }
  auto [it, fresh] = layers_.try_emplace(key);
  if (!fresh) {
    bytes_ -= sizeOf(it->second.layer);
    Release(it->second.layer.surface);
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

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::endFrame() {
  ++frame_;
  frameBytes_ = 0;
  if (frame_ % 32 != 0 || frame_ <= kIdleFrames) return;
  const std::uint64_t cut = frame_ - kIdleFrames;
  for (auto it = layers_.begin(); it != layers_.end();) {
    const auto next = std::next(it);
    if (it->second.lastUsed < cut) drop(it);
    it = next;
  }
  std::erase_if(seen_, [cut](const auto& kv) { return kv.second.frame < cut; });
}

}  // namespace platform
