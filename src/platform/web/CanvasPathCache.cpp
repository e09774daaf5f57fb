#include "web/CanvasPathCache.h"

#include "web/Js.h"

namespace web {

namespace {

constexpr std::uint64_t kKeepFrames = 300;

rt::Point endPoint(const rt::Path::Command& c) { return c.op == rt::Path::Op::Cubic ? c.p[2] : c.p[0]; }

// Handles are never reused, so a stale handle can only name nothing.
int nextHandle() {
  static int next = 0;
  return ++next;
}

}  // namespace

CanvasPathCache::~CanvasPathCache() {
  for (const auto& [path, e] : entries_) mo_path_free(e.handle);
}

bool CanvasPathCache::matches(const Entry& e, const rt::Path& path) {
  const auto& cmds = path.commands();
  if (cmds.size() != e.count || cmds.data() != e.commands) return false;
  if (cmds.empty()) return true;
  return endPoint(cmds.front()) == e.first && endPoint(cmds.back()) == e.last;
}

int CanvasPathCache::make(const rt::Path& path) {
  scratch_.clear();
  for (const auto& c : path.commands()) {
    switch (c.op) {
      case rt::Path::Op::Move:
      case rt::Path::Op::Line:
        scratch_.insert(scratch_.end(), {c.op == rt::Path::Op::Move ? 0.0 : 1.0, c.p[0].x, c.p[0].y});
        break;
      case rt::Path::Op::Cubic:
        scratch_.insert(scratch_.end(), {2.0, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y});
        break;
      case rt::Path::Op::Close:
        scratch_.push_back(3.0);
        break;
    }
  }
  const int h = nextHandle();
  mo_path_make(h, scratch_.data(), static_cast<int>(scratch_.size()));
  return h;
}

int CanvasPathCache::handle(const rt::Path& path) {
  Entry& e = entries_[&path];
  if (e.lastUsed == 0 || !matches(e, path)) {
    if (e.handle) mo_path_free(e.handle);
    e.handle = make(path);
    const auto& cmds = path.commands();
    e.commands = cmds.data();
    e.count = cmds.size();
    if (!cmds.empty()) {
      e.first = endPoint(cmds.front());
      e.last = endPoint(cmds.back());
    }
  }
  e.lastUsed = frame_ + 1;
  return e.handle;
}

void CanvasPathCache::endFrame() {
  ++frame_;
  if (frame_ % 64 != 0) return;
  std::erase_if(entries_, [this](const auto& kv) {
    if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
    mo_path_free(kv.second.handle);
    return true;
  });
}

}  // namespace web
