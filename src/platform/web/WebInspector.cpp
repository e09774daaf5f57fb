/*
 * Finds a display object by walking a dotted path down the tree, then writes its state as a JSON
 * object built by hand. A path that leads nowhere is an ordinary answer, not an error.
 */
#include "web/WebInspector.h"

#include <charconv>
#include <cstdio>

#include "runtime/Clip.h"

namespace web {

namespace {

// Takes the last child of the root's container, and null when the root is no clip or the container
// is missing or empty.
rt::DisplayObject* screenOf(rt::DisplayObject& root) {
  auto* clip = dynamic_cast<rt::Clip*>(&root);
  if (!clip) return nullptr;
  auto container = std::dynamic_pointer_cast<rt::Clip>(clip->childByName("container"));
  if (!container || container->numChildren() == 0) return nullptr;
  return container->childAt(container->numChildren() - 1).get();
}

// Six significant digits: 1234.567 becomes 1234.57.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Control characters are dropped rather than escaped. The cast matters where char is signed: bytes
// of 0x80 and up would be negative there and be dropped as well.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

}  // namespace

rt::DisplayObject* WebInspector::find(rt::DisplayObject& root, std::string_view path) {
  rt::DisplayObject* node = &root;
  bool first = true;
  while (node) {
    const size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    // The two @ words count only as the first part; further on they are looked up as instance
    // names.
    if (first && part == "@root") {
    } else if (first && part == "@screen") {
      node = screenOf(root);
    } else {
      auto* clip = dynamic_cast<rt::Clip*>(node);
      if (!clip) return nullptr;
      if (part.size() > 2 && part.front() == '[' && part.back() == ']') {
        size_t index = 0;
        const auto digits = part.substr(1, part.size() - 2);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The digits must be used up and name an existing child: [2x] and [-1] fail, and so does
        // [3] on a clip with three children.
        if (ec != std::errc{} || end != digits.data() + digits.size() || index >= clip->numChildren()) return nullptr;
        node = clip->childAt(index).get();
      } else {
        // An unknown name makes node null, which ends the loop even if parts remain.
        node = clip->childByName(part).get();
      }
    }
    first = false;
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return node;
}

std::string WebInspector::describe(rt::DisplayObject& root, std::string_view path) {
  rt::DisplayObject* n = find(root, path);
  // An object that is found but off the stage answers the same as one that does not exist.
  if (!n || !n->onStage()) return "{\"present\":0}";
  const rt::Rect b = n->stageBounds();
  const auto* clip = dynamic_cast<const rt::Clip*>(n);
  std::string out = "{\"present\":1,\"name\":" + quoted(n->name()) + ",\"class\":" + quoted(n->className()) +
                    ",\"symbol\":" + quoted(n->symbolName());
  // Anything but a clip reports frame 1 of 1 and no children.
  out += ",\"frame\":" + std::to_string(clip ? clip->currentFrame() : 1);
  out += ",\"frames\":" + std::to_string(clip ? clip->totalFrames() : 1);
  out += ",\"visible\":" + std::to_string(n->visible() ? 1 : 0);
  out += ",\"x\":" + number(n->x()) + ",\"y\":" + number(n->y());
  out += ",\"bounds\":[" + number(b.left) + "," + number(b.top) + "," + number(b.right) + "," + number(b.bottom) + "]";
  out += ",\"children\":" + std::to_string(clip ? clip->numChildren() : 0) + "}";
  return out;
}

}  // namespace web
