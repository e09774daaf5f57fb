/*
 * Turns a display object into the text a script reads: one element as name=value fields, or the
 * tree below it as indented lines. stateFields builds the whole set, stateText joins it into one
 * line, and stateField picks a single value out of it. The two name tables decide which field
 * names are accepted and which of them count as text, so they have to change together with
 * stateFields. Nothing is kept between calls; each one reads the node afresh.
 */
#include "headless/HarnessState.h"

#include <algorithm>
#include <array>

#include "headless/HarnessNumber.h"
#include "runtime/Clip.h"

namespace platform {

namespace {

// These must stay the same names that stateFields emits. A field added there but not here would be
// printed by stateText yet refused by stateField.
constexpr std::array<std::string_view, 18> kFields = {"present", "name",    "symbol", "class", "frame",  "frames",
                                                      "playing", "visible", "x",      "y",     "sx",     "sy",
                                                      "rot",     "w",       "h",      "hand",  "bounds", "children"};
// bounds is text because it is four numbers joined by commas. Flags such as visible are left out,
// since their 0 or 1 compares as a number.
constexpr std::array<std::string_view, 4> kTextFields = {"name", "symbol", "class", "bounds"};

std::string orDash(const std::string& s) { return s.empty() ? "-" : s; }
std::string flag(bool b) { return b ? "1" : "0"; }

std::string boundsText(const rt::DisplayObject& node) {
  rt::Rect r = node.stageBounds();
  if (r.empty()) {
    // Nothing drawn: the element is a point at its origin.
    const rt::Point o = node.localToGlobal({0, 0});
    // An origin at (10, 20) gives left and right 10, top and bottom 20.
    r = rt::Rect::ltrb(o.x, o.y, o.x, o.y);
  }
  return formatNumber(r.left) + "," + formatNumber(r.top) + "," + formatNumber(r.right) + "," + formatNumber(r.bottom);
}

// Writes a node's line before those of its children, so a child of the top node is indented by two
// spaces and a grandchild by four. The recursion goes down only through clips.
void appendTree(const rt::DisplayObject& node, std::string label, int depth, std::vector<std::string>& out) {
  const auto* clip = dynamic_cast<const rt::Clip*>(&node);
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += label + " name=" + orDash(node.name()) + " symbol=" + orDash(node.symbolName()) +
          " frame=" + std::to_string(clip != nullptr ? clip->currentFrame() : 1) + " visible=" + flag(node.visible());
  out.push_back(std::move(line));
  if (clip == nullptr) return;
  for (size_t i = 0; i < clip->numChildren(); ++i)
    appendTree(*clip->childAt(i), std::string(1, '[') + std::to_string(i) + ']', depth + 1, out);
}

}  // namespace

std::vector<StateField> stateFields(const rt::DisplayObject& node) {
  // Shapes and buttons have no timeline: they stand still on their one frame.
  const auto* clip = dynamic_cast<const rt::Clip*>(&node);
  return {
      {"present", "1"},
      {"name", orDash(node.name())},
      {"symbol", orDash(node.symbolName())},
      {"class", orDash(node.className())},
      {"frame", std::to_string(clip != nullptr ? clip->currentFrame() : 1)},
      {"frames", std::to_string(clip != nullptr ? clip->totalFrames() : 1)},
      {"playing", flag(clip != nullptr && clip->isPlaying())},
      {"visible", flag(node.visible())},
      {"x", formatNumber(node.x())},
      {"y", formatNumber(node.y())},
      {"sx", formatNumber(node.scaleX())},
      {"sy", formatNumber(node.scaleY())},
      {"rot", formatNumber(node.rotation())},
      {"w", formatNumber(node.width())},
      {"h", formatNumber(node.height())},
      {"hand", flag(node.showsHand())},
      {"bounds", boundsText(node)},
      {"children", std::to_string(clip != nullptr ? clip->numChildren() : 0)},
  };
}

std::string stateText(const rt::DisplayObject* node) {
  if (node == nullptr) return "missing";
  std::string text;
  for (const StateField& f : stateFields(*node)) {
    if (!text.empty()) text += ' ';
    text += f.name + "=" + f.value;
  }
  return text;
}

bool isStateField(std::string_view field) { return std::find(kFields.begin(), kFields.end(), field) != kFields.end(); }

bool isNumericStateField(std::string_view field) {
  return isStateField(field) && std::find(kTextFields.begin(), kTextFields.end(), field) == kTextFields.end();
}

std::optional<std::string> stateField(const rt::DisplayObject* node, std::string_view field) {
  if (!isStateField(field)) return std::nullopt;
  // A missing element gives the same empty result for x as for an unknown name; isStateField tells
  // the two cases apart.
  if (node == nullptr) return field == "present" ? std::optional<std::string>("0") : std::nullopt;
  // The loop keeps the temporary list alive until it ends, so the value can be moved out of it.
  for (StateField& f : stateFields(*node))
    if (f.name == field) return std::move(f.value);
  return std::nullopt;
}

std::vector<std::string> treeLines(const rt::DisplayObject& node, std::string_view label) {
  std::vector<std::string> out;
  appendTree(node, std::string(label), 0, out);
  return out;
}

}  // namespace platform
