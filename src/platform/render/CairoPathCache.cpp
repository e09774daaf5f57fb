#include "render/CairoPathCache.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr std::uint64_t kKeepFrames = 300;

}  // namespace

void CairoPathCache::convert(const rt::Path& path, std::vector<cairo_path_data_t>& out) {
  out.clear();
  auto header = [&out](cairo_path_data_type_t type, int length) {
    cairo_path_data_t h;
    h.header.type = type;
    h.header.length = length;
    out.push_back(h);
  };
  auto point = [&out](rt::Point p) {
    cairo_path_data_t d;
    d.point.x = p.x;
    d.point.y = p.y;
    out.push_back(d);
  };
  for (const auto& c : path.commands()) {
    switch (c.op) {
      case rt::Path::Op::Move:
        header(CAIRO_PATH_MOVE_TO, 2);
        point(c.p[0]);
        break;
      case rt::Path::Op::Line:
        header(CAIRO_PATH_LINE_TO, 2);
        point(c.p[0]);
        break;
      case rt::Path::Op::Cubic:
        header(CAIRO_PATH_CURVE_TO, 4);
        point(c.p[0]);
        point(c.p[1]);
        point(c.p[2]);
        break;
      case rt::Path::Op::Close:
        header(CAIRO_PATH_CLOSE_PATH, 1);
        break;
    }
  }
}

const std::vector<cairo_path_data_t>& CairoPathCache::converted(const rt::Path& path) {
  {
    // Nearly every call finds its path: the bands of a frame look up the
    // same outlines side by side, and only a new one takes the lock alone.
    std::shared_lock<std::shared_mutex> g(lock_);
    const auto it = entries_.find(path.id());
    if (it != entries_.end()) {
      if (it->second.lastUsed.load(std::memory_order_relaxed) != frame_ + 1)
        it->second.lastUsed.store(frame_ + 1, std::memory_order_relaxed);
      return it->second.data;
    }
  }
  std::unique_lock<std::shared_mutex> g(lock_);
  auto [it, fresh] = entries_.try_emplace(path.id());
  Entry& e = it->second;
  if (fresh) {
    convert(path, e.data);
    points_ += e.data.size();
  }
  e.lastUsed.store(frame_ + 1, std::memory_order_relaxed);
  return e.data;
}

void CairoPathCache::append(cairo_t* cr, const rt::Path& path) {
  const std::vector<cairo_path_data_t>& data = converted(path);
  if (!data.empty()) {
    cairo_path_t p{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(data.data()), static_cast<int>(data.size())};
    cairo_append_path(cr, &p);
  }
}

void CairoPathCache::evict(std::uint64_t olderThan) {
  std::erase_if(entries_, [&](const auto& kv) {
    if (kv.second.lastUsed.load(std::memory_order_relaxed) >= olderThan) return false;
    points_ -= kv.second.data.size();
    return true;
  });
}

void CairoPathCache::shrinkToBound() {
  // Rare: only art made and dropped in bulk gets here. Cutting to half keeps
  // the sort from running again on the next few new paths. What this frame
  // drew stays, since it will most likely be drawn again next frame.
  std::vector<std::pair<std::uint64_t, size_t>> uses;
  uses.reserve(entries_.size());
  for (const auto& kv : entries_)
    uses.emplace_back(kv.second.lastUsed.load(std::memory_order_relaxed), kv.second.data.size());
  std::sort(uses.begin(), uses.end(), std::greater<>());
  size_t kept = 0;
  std::uint64_t cut = 0;
  for (const auto& [used, points] : uses) {
    if (kept + points > kMaxPoints / 2) {
      cut = std::min(used + 1, frame_ + 1);
      break;
    }
    kept += points;
  }
  evict(cut);
}

void CairoPathCache::endFrame() {
  std::unique_lock<std::shared_mutex> g(lock_);
  if (points_ > kMaxPoints) shrinkToBound();
  ++frame_;
  if (frame_ % 64 != 0 || frame_ <= kKeepFrames) return;
  evict(frame_ - kKeepFrames);
}

}  // namespace platform
