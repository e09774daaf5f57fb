#pragma once

#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {
class BrushTrail;
}

namespace platform {

// The soft masks of brushes' trails on the device pixels, kept from frame
// to frame and shared by every painter and band of one output.
//
// Each mask pixel is worked out on its own from its distance to the
// nearest piece of the trail (full paint within four fifths of a piece's
// radius, none past a fifth beyond it, smooth between), so a new piece
// changes the mask only within its own reach, a mask grown a piece at a
// time equals one made at once, and an area painted alone equals the same
// pixels of a whole repaint. A stroke of all the pieces at once would be
// cheaper to write but not to keep: its anti-aliasing along each row
// depends on every edge the row crosses.
class TrailMasks {
 public:
  TrailMasks() = default;
  ~TrailMasks();
  TrailMasks(const TrailMasks&) = delete;
  TrailMasks& operator=(const TrailMasks&) = delete;

  struct Mask {
    cairo_surface_t* surface = nullptr;  // A8; its pixel (0, 0) is device pixel (left, top)
    int left = 0, top = 0;
    // The whole device pixels the trail's paint may reach.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // The mask of the trail drawn under toDevice (device pixels from the
  // trail's coordinates), brought up to the trail's pieces; no surface
  // when none can be made. It stays valid until the trail next gains a
  // piece or endFrame() drops it. Several threads may ask at once.
  Mask get(const rt::BrushTrail& trail, const rt::Matrix& toDevice);
  // Between frames: drops the masks no frame has asked for a while.
  void endFrame();
  size_t size() const { return entries_.size(); }

  // The mask's level (0..255) at a point at `distance` from the path of a
  // piece of this radius.
  static std::uint8_t level(double distance, double radius);

 private:
  struct Entry {
    std::uint64_t trail = 0;
    rt::Matrix toDevice;
    size_t pieces = 0;
    Mask mask;
    std::uint64_t lastUsed = 0;
  };
  static void grow(Entry& e, int x0, int y0, int x1, int y1);
  static void lay(Entry& e, const rt::BrushTrail& trail, size_t from);

  // Frames a mask nobody asked for is kept: a stroke's area may go unpainted
  // for a few frames while other parts of the stage change.
  static constexpr std::uint64_t kKeepFrames = 30;
  std::mutex lock_;
  std::vector<Entry> entries_;
  std::uint64_t frame_ = 1;
};

}  // namespace platform
