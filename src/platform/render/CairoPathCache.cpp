#include "render/CairoPathCache.h"

namespace platform {

namespace {

constexpr std::uint64_t kKeepFrames = 300;

rt::Point endPoint(const rt::Path::Command& c) { return c.op == rt::Path::Op::Cubic ? c.p[2] : c.p[0]; }

}  // namespace

bool CairoPathCache::matches(const Entry& e, const rt::Path& path) {
  const auto& cmds = path.commands();
  if (cmds.size() != e.count || cmds.data() != e.commands) return false;
  if (cmds.empty()) return true;
  return endPoint(cmds.front()) == e.first && endPoint(cmds.back()) == e.last;
}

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

void CairoPathCache::append(cairo_t* cr, const rt::Path& path) {
  Entry& e = entries_[&path];
  if (e.lastUsed == 0 || !matches(e, path)) {
    convert(path, e.data);
    const auto& cmds = path.commands();
    e.commands = cmds.data();
    e.count = cmds.size();
    if (!cmds.empty()) {
      e.first = endPoint(cmds.front());
      e.last = endPoint(cmds.back());
    }
  }
  e.lastUsed = frame_ + 1;
  if (e.data.empty()) return;
  cairo_path_t p{CAIRO_STATUS_SUCCESS, e.data.data(), static_cast<int>(e.data.size())};
  cairo_append_path(cr, &p);
}

void CairoPathCache::endFrame() {
  ++frame_;
  if (frame_ % 64 != 0) return;
  std::erase_if(entries_, [this](const auto& kv) { return kv.second.lastUsed + kKeepFrames < frame_; });
}

}  // namespace platform
