/*
 * Works out brush trails' coverage pixel by pixel and keeps it between frames. get() finds or adds
 * the entry for a trail and transform, has grow() make room and lay() paint the pieces not yet in
 * it, then hands out a view of the result. grow() and lay() take no lock of their own and rely on
 * get() holding it. get() stamps entries with the frame count that endFrame() advances to age them
 * out.
 */
#include "render/TrailMasks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/BrushTrail.h"

namespace platform {

namespace {

// Room a mask is made with past the trail's reach, so a stroke that goes
// on does not make a new one each frame.
constexpr int kSlack = 64;
// A trail blown up past any screen's size is not worth its memory.
constexpr double kMostPixels = 1 << 25;

// Projects p on the segment and clamps to its ends, which gives pieces round caps. A piece of no
// length counts as the point a, so a single dab still paints a disc.
double toSegment(rt::Point p, rt::Point a, rt::Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  const double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

TrailMasks::~TrailMasks() {
  for (auto& e : entries_)
    if (e.mask.surface) cairo_surface_destroy(e.mask.surface);
}

// Smoothstep between the inner and outer reach: halfway, t = 0.5 gives 255 * 0.25 * 2 = 127.5,
// rounded to 128.
std::uint8_t TrailMasks::level(double distance, double radius) {
  constexpr double inner = 0.8, outer = rt::BrushTrail::kReach;
  const double t = std::clamp((outer * radius - distance) / ((outer - inner) * radius), 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(255 * t * t * (3 - 2 * t)));
}

// A first box of 100..200 makes a mask of 36..264, so a stroke reaching 250 returns early here.
// Past that, the new mask covers the old one as well, since pieces already laid are copied and not
// painted again.
void TrailMasks::grow(Entry& e, int x0, int y0, int x1, int y1) {
  Mask& m = e.mask;
  if (m.surface) {
    const int w = cairo_image_surface_get_width(m.surface), h = cairo_image_surface_get_height(m.surface);
    if (x0 >= m.left && y0 >= m.top && x1 <= m.left + w && y1 <= m.top + h) return;
    x0 = std::min(x0, m.left), y0 = std::min(y0, m.top);
    x1 = std::max(x1, m.left + w), y1 = std::max(y1, m.top + h);
  }
  x0 -= kSlack, y0 -= kSlack, x1 += kSlack, y1 += kSlack;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  cairo_surface_flush(s);
  unsigned char* to = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::memset(to, 0, static_cast<size_t>(stride) * static_cast<size_t>(y1 - y0));
  if (m.surface) {
    const unsigned char* from = cairo_image_surface_get_data(m.surface);
    const int fromStride = cairo_image_surface_get_stride(m.surface);
    const int w = cairo_image_surface_get_width(m.surface), h = cairo_image_surface_get_height(m.surface);
    // Row by row, because the two surfaces' strides can differ.
    for (int y = 0; y < h; ++y)
      std::memcpy(to + static_cast<size_t>(y + m.top - y0) * stride + (m.left - x0),
                  from + static_cast<size_t>(y) * fromStride, static_cast<size_t>(w));
    cairo_surface_destroy(m.surface);
  }
  cairo_surface_mark_dirty(s);
  m.surface = s;
  m.left = x0;
  m.top = y0;
}

void TrailMasks::lay(Entry& e, const rt::BrushTrail& trail, size_t from) {
  Mask& m = e.mask;
  // Distances are measured in the trail's coordinates, where the piece's radius is given, so a
  // scaled or skewed transform needs no radius of its own.
  const rt::Matrix back = e.toDevice.inverted();
  unsigned char* data = cairo_image_surface_get_data(m.surface);
  const int stride = cairo_image_surface_get_stride(m.surface);
  const int w = cairo_image_surface_get_width(m.surface), h = cairo_image_surface_get_height(m.surface);
  cairo_surface_flush(m.surface);
  const auto& pieces = trail.pieces();
  for (size_t i = from; i < pieces.size(); ++i) {
    const auto& p = pieces[i];
    const rt::Rect r = e.toDevice.apply(rt::BrushTrail::boundsOf(p));
    const int px0 = std::max(static_cast<int>(std::floor(r.left)), m.left);
    const int py0 = std::max(static_cast<int>(std::floor(r.top)), m.top);
    const int px1 = std::min(static_cast<int>(std::ceil(r.right)), m.left + w);
    const int py1 = std::min(static_cast<int>(std::ceil(r.bottom)), m.top + h);
    for (int y = py0; y < py1; ++y) {
      unsigned char* row = data + static_cast<size_t>(y - m.top) * stride;
      for (int x = px0; x < px1; ++x) {
        const std::uint8_t v = level(toSegment(back.apply(rt::Point{x + 0.5, y + 0.5}), p.from, p.to), p.radius);
        unsigned char& to = row[x - m.left];
        // The maximum, not a sum: overlapping pieces do not darken each other, and the order they
        // are laid in does not matter.
        to = std::max<unsigned char>(to, v);
      }
    }
  }
  cairo_surface_mark_dirty(m.surface);
}

TrailMasks::Mask TrailMasks::get(const rt::BrushTrail& trail, const rt::Matrix& toDevice) {
  const rt::Rect box = toDevice.apply(trail.bounds());
  // The sum is finite only if all four edges are, which the casts to int below need.
  if (trail.empty() || !toDevice.invertible() || !std::isfinite(box.left + box.top + box.right + box.bottom) ||
      box.width() * box.height() > kMostPixels)
    return {};
  // Held until the mask is whole, so a second band asking for the same trail waits instead of
  // laying it twice.
  std::lock_guard<std::mutex> hold(lock_);
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.trail == trail.id() && e.toDevice == toDevice; });
  if (it == entries_.end()) {
    entries_.push_back({trail.id(), toDevice, 0, {}, frame_});
    it = entries_.end() - 1;
  }
  Entry& e = *it;
  e.lastUsed = frame_;
  // Whole device pixels, so the art outside the box and inside it meet
  // with no edge of their own.
  const int x0 = static_cast<int>(std::floor(box.left)), y0 = static_cast<int>(std::floor(box.top));
  const int x1 = static_cast<int>(std::ceil(box.right)), y1 = static_cast<int>(std::ceil(box.bottom));
  // With 10 pieces laid and 12 in the trail, only pieces 10 and 11 are painted.
  if (e.pieces < trail.pieces().size()) {
    grow(e, x0, y0, x1, y1);
    if (!e.mask.surface) {
      entries_.erase(it);
      return {};
    }
    lay(e, trail, e.pieces);
    e.pieces = trail.pieces().size();
  }
  // The copy borrows the surface, which the entry still owns. Its box is the trail's own reach,
  // without the slack.
  Mask out = e.mask;
  out.x0 = x0, out.y0 = y0, out.x1 = x1, out.y1 = y1;
  return out;
}

void TrailMasks::endFrame() {
  std::lock_guard<std::mutex> hold(lock_);
  ++frame_;
  std::erase_if(entries_, [this](Entry& e) {
    // A mask last used in frame 5 stays through frame 35 and goes when the count reaches 36.
    if (e.lastUsed + kKeepFrames >= frame_) return false;
    if (e.mask.surface) cairo_surface_destroy(e.mask.surface);
    return true;
  });
}

}  // namespace platform
