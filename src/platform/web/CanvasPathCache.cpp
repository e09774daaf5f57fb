/*
 * Keeps one page-side path for each path id, so an outline crosses to the page once and is
 * afterwards named by its handle. Lookups stamp an entry with the current frame, and endFrame()
 * drops entries by that stamp, either after long disuse or when the total of points passes its
 * bound. Each dropped entry frees its page path too.
 */
#include "web/CanvasPathCache.h"

#include <algorithm>

#include "web/Js.h"

namespace web {

namespace {

constexpr std::uint64_t kKeepFrames = 300;

// Handles are never reused, so a stale handle can only name nothing.
int nextHandle() {
  static int next = 0;
  return ++next;
}

}  // namespace

CanvasPathCache::~CanvasPathCache() {
  for (const auto& [id, e] : entries_) mo_path_free(e.outline.handle);
}

CanvasPathCache::Outline CanvasPathCache::make(const rt::Path& path) {
  scratch_.clear();
  Outline out;
  for (const auto& c : path.commands()) {
    switch (c.op) {
      case rt::Path::Op::Move:
      case rt::Path::Op::Line:
        // Each command is its code followed by its coordinates, so a move to (5, 6) becomes 0, 5,
        // 6 and a close is a lone 3.
        scratch_.insert(scratch_.end(), {c.op == rt::Path::Op::Move ? 0.0 : 1.0, c.p[0].x, c.p[0].y});
        out.hull.include(c.p[0]);
        break;
      case rt::Path::Op::Cubic:
        scratch_.insert(scratch_.end(), {2.0, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y});
        // A cubic stays within the hull of its control points, so including them all bounds the
        // curve, if sometimes loosely.
        for (const rt::Point& p : c.p) out.hull.include(p);
        break;
      case rt::Path::Op::Close:
        scratch_.push_back(3.0);
        break;
    }
  }
  out.handle = nextHandle();
  mo_path_make(out.handle, scratch_.data(), static_cast<int>(scratch_.size()));
  return out;
}

CanvasPathCache::Entry& CanvasPathCache::entry(const rt::Path& path) {
  auto [it, fresh] = entries_.try_emplace(path.id());
  Entry& e = it->second;
  if (fresh) {
    e.outline = make(path);
    // Three points a command is what a cubic needs; shorter commands are counted the same.
    e.points = path.commands().size() * 3;
    points_ += e.points;
  }
  // The number endFrame() will give the frame now being drawn, so this frame's entries equal
  // frame_ once it has counted up.
  e.lastUsed = frame_ + 1;
  return e;
}

void CanvasPathCache::evict(std::uint64_t olderThan) {
  std::erase_if(entries_, [&](const auto& kv) {
    if (kv.second.lastUsed >= olderThan) return false;
    mo_path_free(kv.second.outline.handle);
    points_ -= kv.second.points;
    return true;
  });
}

void CanvasPathCache::endFrame() {
  ++frame_;
  // The second test keeps the unsigned subtraction from wrapping. The first sweep comes at frame
  // 320 and drops what was last used before frame 20.
  if (frame_ % 64 == 0 && frame_ > kKeepFrames) evict(frame_ - kKeepFrames);
  if (points_ <= kMaxPoints) return;
  // Over the bound: the least recently drawn go until half the bound is
  // left; what the frame just ended drew always stays.
  std::vector<std::pair<std::uint64_t, size_t>> byAge;  // last used, points
  byAge.reserve(entries_.size());
  for (const auto& [id, e] : entries_) byAge.emplace_back(e.lastUsed, e.points);
  std::sort(byAge.begin(), byAge.end());
  size_t left = points_;
  std::uint64_t cut = 0;
  for (const auto& [used, points] : byAge) {
    if (left <= kMaxPoints / 2 || used >= frame_) break;
    left -= points;
    // Entries sharing a stamp go together, even if fewer would have reached half the bound. As
    // used is below frame_ here, the cut never passes the current frame.
    cut = used + 1;
  }
  if (cut) evict(cut);
}

}  // namespace web
