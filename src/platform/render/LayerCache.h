#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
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
class LayerCache {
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
    cairo_surface_t* surface = nullptr;
    // Where the picture's top left pixel goes: relative to the whole part of
    // the translation, or in device pixels when the key is placed.
    int x = 0, y = 0, w = 0, h = 0;
  };

  explicit LayerCache(size_t budgetBytes = 0) : budget_(budgetBytes) {}
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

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
  // Takes the picture (and its surface) for key; false, and the surface
  // destroyed, when it cannot fit in the budget.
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
  void drop(std::unordered_map<Key, Entry, Hash>::iterator it);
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

}  // namespace platform
