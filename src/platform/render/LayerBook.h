#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/ArtCost.h"
#include "render/PixelBox.h"
#include "runtime/Geometry.h"
#include "runtime/Graphic.h"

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
// Whether a picture pays is reckoned from the art (ArtCostModel), never
// timed: the same game keeps the same pictures on any machine.
//
// Where a picture is made or dropped, the screen shows art drawn the other
// way until those pixels are painted again; the places it was shown at are
// handed back (takeRestyled()) for the front end to repaint, so what it
// shows stays what a whole repaint would.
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
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Layer {
    Picture surface{};
    // Where the picture's top left pixel goes: relative to the whole part of
    // the translation, or in device pixels when the key is placed.
    int x = 0, y = 0, w = 0, h = 0;
  };

  explicit LayerBook(size_t budgetBytes, const ArtCostModel& costs) : costs_(costs), budget_(budgetBytes) {}
  ~LayerBook() { clear(); }
  LayerBook(const LayerBook&) = delete;
  LayerBook& operator=(const LayerBook&) = delete;

  // Where pictures may be drawn, in device pixels: art reaching past it is
  // cut there, as it is on the screen.
  using Canvas = PixelBox;
  // A new canvas (another size of window) makes every picture stale.
  void setCanvas(const Canvas& canvas);
  const Canvas& canvas() const { return canvas_; }
  void setBudget(size_t bytes);
  size_t budget() const { return budget_; }

  // The picture for key, marked as drawn this frame, at the device pixels
  // `where` when given; nullptr when none.
  const Layer* find(const Key& key, const Canvas* where = nullptr);
  // The same without the mark, for a picture found and marked earlier in
  // this frame: it changes nothing, so threads may look at once.
  const Layer* peek(const Key& key) const {
    const auto it = layers_.find(key);
    return it == layers_.end() ? nullptr : &it->second.layer;
  }
  // What drawing key's art from its outlines costs (Place::cost), when it
  // was drawn so in an earlier frame; negative when it was not. Art seen in
  // two frames is likely to stay.
  double costBefore(const Key& key) const;
  // The same for art drawn from its outlines in two frames or more, the
  // last of them the one just ended included: art that held still, where
  // art that moves shows a new key each frame.
  double costSeenTwice(const Key& key) const;
  // Notes that art was drawn this frame, from a picture or its outlines.
  void sawArt(std::uint64_t art);
  // Whether art was drawn in the frame before this one too: art that shows
  // there under a key without a picture is likely moving, each frame under
  // a new one.
  bool drawnLastFrame(std::uint64_t art) const {
    const auto it = arts_.find(art);
    const std::uint64_t previous = frame_ - 1;  // 0: none, as a frame never drawn
    return previous > 0 && it != arts_.end() && (it->second.last == previous || it->second.before == previous);
  }
  // Records that key's art, costing this much (Place::cost), was drawn from
  // its outlines this frame.
  void sawCost(const Key& key, double nanoseconds);
  // What copying a picture of this many pixels costs, in nanoseconds.
  double copyCost(double pixels) const { return costs_.copy(pixels); }
  const ArtCostModel& costs() const { return costs_; }
  // Whether a picture of this many bytes can be kept without dropping one
  // this frame has drawn (those are on the screen now).
  bool roomFor(size_t bytes) const { return frameBytes_ + bytes <= budget_; }
  // Where the picture of g, drawn under the device transform m, would go
  // and under which key; none when the art is drawn from its outlines
  // whatever the cost (nothing to draw, out of any sane size, or wholly off
  // the canvas). A layer at the canvas edge is cut there and tied to its
  // position.
  struct Place {
    Key key;
    Layer layer;                                   // the picture's box, before anything is drawn into it
    int wholeX = 0, wholeY = 0;                    // the whole part of m's translation
    int left = 0, top = 0, right = 0, bottom = 0;  // the device pixels it covers
    double cost = 0;                               // of drawing it from its outlines, by the model
    double pixels() const { return static_cast<double>(right - left) * (bottom - top); }
    Canvas box() const { return {left, top, right, bottom}; }
    // The device pixel where a picture found under key is drawn.
    int x(const Layer& found) const { return found.x + (key.placed ? 0 : wholeX); }
    int y(const Layer& found) const { return found.y + (key.placed ? 0 : wholeY); }
    // m with its translation moved to the picture's top left pixel.
    rt::Matrix inPicture(const rt::Matrix& m) const {
      rt::Matrix out = m;
      out.tx = (key.placed ? m.tx : key.x) - layer.x;
      out.ty = (key.placed ? m.ty : key.y) - layer.y;
      return out;
    }
  };
  std::optional<Place> place(const rt::Graphic& g, const rt::Matrix& m, double alpha) const;
  // Whether making a picture of art not yet held pays: drawing it from its
  // outlines in an earlier frame costs, by the model, well over copying the
  // picture, and the picture fits the budget beside what this frame already
  // shows.
  // With twice, the art must have been drawn in two frames (costSeenTwice).
  bool worthMaking(const Key& key, double pixels, bool twice = false) const {
    const auto bytes = static_cast<size_t>(pixels) * 4;
    return (twice ? costSeenTwice(key) : costBefore(key)) >= kWorth * copyCost(pixels) && bytes <= budget_ / 2 &&
           roomFor(bytes);
  }
  // A picture pays off when drawing the art from its outlines costs this
  // many times copying the picture.
  static constexpr double kWorth = 2;

  // Takes the picture for key, whose art is on the screen at the device
  // pixels `shown` (all its placements); false, and the picture released,
  // when it cannot fit in the budget.
  bool store(const Key& key, const Layer& layer, const Canvas& shown = {});
  // Takes a picture of art not on the screen yet, made ahead of the change
  // that will show it, if the budget has room for it without dropping any
  // picture, and pictures made ahead and not drawn since stay within
  // `aheadLimit` bytes; false, and the picture released, otherwise. It
  // counts as drawn the frame before, and is not dropped for being idle:
  // a change may be long in coming (an intro, a player who takes her
  // time); dropAhead() lets it go once the change is no longer expected,
  // and room made for a frame's pictures takes it first.
  bool storeAhead(const Key& key, const Layer& layer, size_t aheadLimit);
  // Drops the pictures made ahead that no frame drew: what they were made
  // for will not come now.
  void dropAhead();
  // Drops pictures, least recently drawn first, until `bytes` more fit the
  // budget, sparing those made ahead and those keep() says to; false when
  // that is not enough.
  template <class Keep>
  bool freeFor(size_t bytes, Keep keep) {
    while (bytes_ + bytes > budget_) {
      auto oldest = layers_.end();
      for (auto it = layers_.begin(); it != layers_.end(); ++it)
        if (!it->second.ahead && !keep(it->first) &&
            (oldest == layers_.end() || it->second.lastUsed < oldest->second.lastUsed))
          oldest = it;
      if (oldest == layers_.end()) return false;
      drop(oldest);
    }
    return true;
  }
  // The bytes of those pictures.
  size_t aheadBytes() const { return aheadBytes_; }
  // Notes that key's art was drawn from its outlines at the device pixels
  // `box`: once a picture of it is made, those pixels show it otherwise.
  void drewOutlines(const Key& key, const Canvas& box);
  // The device boxes where art is now drawn otherwise than when the screen
  // last showed it (a picture made or dropped since), and forgets them.
  std::vector<Canvas> takeRestyled() { return std::exchange(restyled_, {}); }
  // Ends a frame: drops what was not drawn for a while, unless told to
  // leave that to dropIdle() (a front end that repaints what the drops
  // restyle calls it before its next frame instead).
  void endFrame(bool idle = true);
  void dropIdle();
  void clear();

  size_t bytes() const { return bytes_; }
  size_t layers() const { return layers_.size(); }
  // How many pictures were ever made, and the bytes of those let go.
  std::uint64_t made() const { return made_; }
  std::uint64_t released() const { return released_; }

 private:
  struct Entry {
    Layer layer;
    std::uint64_t lastUsed = 0;
    Canvas shown;        // every place the picture was drawn at
    bool ahead = false;  // made ahead, not drawn since
  };

  static size_t sizeOf(const Layer& l) { return static_cast<size_t>(l.w) * static_cast<size_t>(l.h) * 4; }
  void drop(typename std::unordered_map<Key, Entry, KeyHash>::iterator it);
  // Frees room for `need` bytes, least recently drawn first; what this
  // frame drew is spared when asked (it is on the screen now).
  bool makeRoom(size_t need, bool spareThisFrame);

  std::unordered_map<Key, Entry, KeyHash> layers_;
  struct Sighting {
    double cost = -1;
    std::uint64_t frame = 0;
    bool twice = false;  // drawn in a frame before `frame` too
  };
  std::unordered_map<Key, Sighting, KeyHash> seen_;
  struct ArtFrames {
    std::uint64_t last = 0, before = 0;  // the last two frames that drew it
  };
  std::unordered_map<std::uint64_t, ArtFrames> arts_;
  ArtCostModel costs_;
  std::vector<Canvas> restyled_;
  // Where art without a picture was drawn from its outlines, by key.
  std::unordered_map<Key, Canvas, KeyHash> outlined_;
  Canvas canvas_;
  size_t budget_ = 0, bytes_ = 0, aheadBytes_ = 0;
  size_t frameBytes_ = 0;  // of the pictures drawn this frame
  std::uint64_t frame_ = 1, made_ = 0, released_ = 0;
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
size_t LayerBook<Picture, Release>::KeyHash::operator()(const Key& k) const {
  using namespace layer_book_detail;
  std::uint64_t h = k.art;
  for (double v : {k.a, k.b, k.c, k.d, k.x, k.y, k.alpha}) h = mix(h, bits(v));
  return static_cast<size_t>(mix(h, k.placed));
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::clear() {
  for (auto& [key, e] : layers_) {
    if (!e.shown.empty()) restyled_.push_back(e.shown);
    Release(e.layer.surface);
  }
  layers_.clear();
  outlined_.clear();
  seen_.clear();
  arts_.clear();
  bytes_ = frameBytes_ = aheadBytes_ = 0;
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
const typename LayerBook<Picture, Release>::Layer* LayerBook<Picture, Release>::find(const Key& key,
                                                                                     const Canvas* where) {
  const auto it = layers_.find(key);
  if (it == layers_.end()) return nullptr;
  if (where) it->second.shown.include(*where);
  if (it->second.ahead) {
    it->second.ahead = false;
    aheadBytes_ -= sizeOf(it->second.layer);
  }
  if (it->second.lastUsed != frame_) frameBytes_ += sizeOf(it->second.layer);
  it->second.lastUsed = frame_;
  return &it->second.layer;
}

template <class Picture, void (*Release)(Picture)>
auto LayerBook<Picture, Release>::place(const rt::Graphic& g, const rt::Matrix& m, double alpha) const
    -> std::optional<Place> {
  // The picture's box, relative to the whole part of the translation, so
  // every placement with the same phase finds the same one.
  const double wholeX = std::floor(m.tx), wholeY = std::floor(m.ty);
  rt::Matrix rel = m;
  rel.tx = m.tx - wholeX;
  rel.ty = m.ty - wholeY;
  rt::Rect reach;
  double cost = 0;
  const rt::Rect within = rt::Rect::ltrb(canvas_.left - wholeX, canvas_.top - wholeY, canvas_.right - wholeX,
                                         canvas_.bottom - wholeY);
  for (const auto& it : g.items()) {
    if (it.path.empty()) continue;
    const rt::Rect r = rel.apply(it.path.bounds().inflated(strokeReach(it)));
    reach.include(r);
    cost += costs_.item(it, rel, r, within);
  }
  if (reach.empty() || !std::isfinite(reach.left + reach.top + reach.right + reach.bottom) || std::abs(wholeX) > 1e6 ||
      std::abs(wholeY) > 1e6 || reach.width() > 1 << 14 || reach.height() > 1 << 14)
    return std::nullopt;
  Place p;
  p.cost = cost;
  p.wholeX = static_cast<int>(wholeX);
  p.wholeY = static_cast<int>(wholeY);
  // A pixel of anti-aliasing each side.
  Layer& layer = p.layer;
  layer.x = static_cast<int>(std::floor(reach.left)) - 1;
  layer.y = static_cast<int>(std::floor(reach.top)) - 1;
  layer.w = static_cast<int>(std::ceil(reach.right)) + 1 - layer.x;
  layer.h = static_cast<int>(std::ceil(reach.bottom)) + 1 - layer.y;
  p.key = Key{g.id(), m.a, m.b, m.c, m.d, rel.tx, rel.ty, alpha, false};
  p.left = p.wholeX + layer.x;
  p.top = p.wholeY + layer.y;
  p.right = p.left + layer.w;
  p.bottom = p.top + layer.h;
  const Canvas& c = canvas_;
  if (p.right <= c.left || p.left >= c.right || p.bottom <= c.top || p.top >= c.bottom) return std::nullopt;
  if (p.left < c.left || p.top < c.top || p.right > c.right || p.bottom > c.bottom) {
    // Cut by the canvas edge, as the screen cuts it: tied to this position.
    p.key.placed = true;
    p.key.x = m.tx;
    p.key.y = m.ty;
    p.left = std::max(p.left, c.left);
    p.top = std::max(p.top, c.top);
    p.right = std::min(p.right, c.right);
    p.bottom = std::min(p.bottom, c.bottom);
    layer = {Picture{}, p.left, p.top, p.right - p.left, p.bottom - p.top};
  }
  return p;
}

template <class Picture, void (*Release)(Picture)>
double LayerBook<Picture, Release>::costBefore(const Key& key) const {
  const auto it = seen_.find(key);
  // Only an earlier frame counts: art drawn in two areas of one frame, or
  // placed twice, may still be gone by the next.
  return it != seen_.end() && it->second.frame < frame_ ? it->second.cost : -1;
}

template <class Picture, void (*Release)(Picture)>
double LayerBook<Picture, Release>::costSeenTwice(const Key& key) const {
  const auto it = seen_.find(key);
  return it != seen_.end() && it->second.twice && it->second.frame < frame_ ? it->second.cost : -1;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::sawCost(const Key& key, double nanoseconds) {
  auto [it, fresh] = seen_.try_emplace(key);
  const bool sameFrame = it->second.frame == frame_;
  it->second = {sameFrame ? std::max(it->second.cost, nanoseconds) : nanoseconds, frame_,
                it->second.twice || (!fresh && !sameFrame)};
  if (fresh && seen_.size() > kMaxSightings) {
    std::erase_if(seen_, [this](const auto& kv) { return kv.second.frame + 1 < frame_; });
    if (seen_.size() > kMaxSightings) {
      seen_.clear();
      seen_.emplace(key, Sighting{nanoseconds, frame_, false});
    }
  }
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::sawArt(std::uint64_t art) {
  ArtFrames& f = arts_[art];
  if (f.last == frame_) return;
  f.before = f.last;
  f.last = frame_;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::drop(typename std::unordered_map<Key, Entry, KeyHash>::iterator it) {
  bytes_ -= sizeOf(it->second.layer);
  released_ += sizeOf(it->second.layer);
  if (it->second.ahead) aheadBytes_ -= sizeOf(it->second.layer);
  if (it->second.lastUsed == frame_) frameBytes_ -= sizeOf(it->second.layer);
  if (!it->second.shown.empty()) restyled_.push_back(it->second.shown);
  Release(it->second.layer.surface);
  layers_.erase(it);
}

template <class Picture, void (*Release)(Picture)>
bool LayerBook<Picture, Release>::makeRoom(size_t need, bool spareThisFrame) {
  // Pictures made ahead and not drawn yet go first: they never take the
  // place of one a frame has drawn.
  auto before = [](const Entry& a, const Entry& b) {
    return a.ahead != b.ahead ? a.ahead : a.lastUsed < b.lastUsed;
  };
  while (bytes_ + need > budget_) {
    auto oldest = layers_.end();
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
      if ((!spareThisFrame || it->second.lastUsed < frame_) &&
          (oldest == layers_.end() || before(it->second, oldest->second)))
        oldest = it;
    }
    if (oldest == layers_.end()) return false;
    drop(oldest);
  }
  return true;
}

template <class Picture, void (*Release)(Picture)>
bool LayerBook<Picture, Release>::store(const Key& key, const Layer& layer, const Canvas& shown) {
  const size_t size = sizeOf(layer);
  if (!layer.surface || size > budget_ || !makeRoom(size, true)) {
    if (layer.surface) Release(layer.surface);
    return false;
  }
  auto [it, fresh] = layers_.try_emplace(key);
  if (!fresh) {
    bytes_ -= sizeOf(it->second.layer);
    released_ += sizeOf(it->second.layer);
    if (it->second.ahead) aheadBytes_ -= sizeOf(it->second.layer);
    it->second.ahead = false;
    Release(it->second.layer.surface);
  }
  if (!fresh && it->second.lastUsed == frame_) frameBytes_ -= sizeOf(it->second.layer);
  if (!fresh && !it->second.shown.empty()) restyled_.push_back(it->second.shown);
  it->second.shown = shown;
  if (!shown.empty()) restyled_.push_back(shown);
  if (const auto drawn = outlined_.find(key); drawn != outlined_.end()) {
    if (!drawn->second.contains(shown)) restyled_.push_back(drawn->second);
    outlined_.erase(drawn);
  }
  it->second.layer = layer;
  it->second.lastUsed = frame_;
  bytes_ += size;
  frameBytes_ += size;
  ++made_;
  seen_.erase(key);
  return true;
}

template <class Picture, void (*Release)(Picture)>
bool LayerBook<Picture, Release>::storeAhead(const Key& key, const Layer& layer, size_t aheadLimit) {
  const size_t size = sizeOf(layer);
  if (!layer.surface || layers_.count(key) || bytes_ + size > budget_ || aheadBytes_ + size > aheadLimit) {
    if (layer.surface) Release(layer.surface);
    return false;
  }
  Entry& e = layers_[key];
  e.layer = layer;
  e.lastUsed = frame_ - 1;
  e.ahead = true;
  // The same art drawn from its outlines on the screen now would show
  // otherwise than the picture that copies it from the next frame on.
  if (const auto drawn = outlined_.find(key); drawn != outlined_.end()) {
    restyled_.push_back(drawn->second);
    outlined_.erase(drawn);
  }
  bytes_ += size;
  aheadBytes_ += size;
  ++made_;
  return true;
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::dropAhead() {
  for (auto it = layers_.begin(); it != layers_.end();) {
    const auto next = std::next(it);
    if (it->second.ahead) drop(it);
    it = next;
  }
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::drewOutlines(const Key& key, const Canvas& box) {
  if (box.empty()) return;
  auto [it, fresh] = outlined_.try_emplace(key, box);
  if (!fresh) {
    it->second.include(box);
  } else if (outlined_.size() > kMaxSightings) {
    // Too many places to remember: the whole canvas is painted again, and
    // what it draws from outlines is noted afresh.
    outlined_.clear();
    restyled_.push_back(canvas_);
  }
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::endFrame(bool idle) {
  ++frame_;
  frameBytes_ = 0;
  if (frame_ % 32 == 0) std::erase_if(arts_, [this](const auto& kv) { return kv.second.last + 2 < frame_; });
  if (idle) dropIdle();
}

template <class Picture, void (*Release)(Picture)>
void LayerBook<Picture, Release>::dropIdle() {
  if (frame_ % 32 != 0 || frame_ <= kIdleFrames) return;
  const std::uint64_t cut = frame_ - kIdleFrames;
  for (auto it = layers_.begin(); it != layers_.end();) {
    const auto next = std::next(it);
    if (it->second.lastUsed < cut && !it->second.ahead) drop(it);
    it = next;
  }
  std::erase_if(seen_, [cut](const auto& kv) { return kv.second.frame < cut; });
}

}  // namespace platform
