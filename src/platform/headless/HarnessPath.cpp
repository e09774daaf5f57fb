/*
 * Turns a dotted path from a script into the element it names at this moment, walking down from
 * the root one part at a time. A missing element is a null result and bad text is an error, so
 * callers have two cases to test.
 */
#include "headless/HarnessPath.h"

#include <string>

#include "headless/HarnessNumber.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"

namespace platform {

rt::DisplayObjectPtr currentScreen(const rt::Runtime& runtime) {
  const rt::ClipPtr& root = runtime.root();
  if (!root) return nullptr;
  const auto container = std::dynamic_pointer_cast<rt::Clip>(root->childByName("container"));
  if (!container || container->numChildren() == 0) return nullptr;
  return container->childAt(container->numChildren() - 1);
}

rt::Result<rt::DisplayObjectPtr> resolvePath(const rt::Runtime& runtime, std::string_view path) {
  if (path.empty()) return rt::Error{"empty path"};
  rt::DisplayObjectPtr node = runtime.root();
  bool first = true;
  while (true) {
    const auto dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    if (part.empty()) return rt::Error{"empty part in path"};
    // The two @ names are special only as the first part; further on they are looked up as
    // ordinary child names.
    if (first && part == "@root") {
      // the root itself
    } else if (first && part == "@screen") {
      node = currentScreen(runtime);
    } else if (part.front() == '[') {
      // "[2]" has the least length of 3; "[]" is malformed.
      if (part.size() < 3 || part.back() != ']') return rt::Error{"malformed child index '" + std::string(part) + "'"};
      const auto index = parseCount(part.substr(1, part.size() - 2));
      if (!index) return rt::Error{"malformed child index '" + std::string(part) + "'"};
      const auto* clip = dynamic_cast<const rt::Clip*>(node.get());
      node = clip != nullptr && *index < clip->numChildren() ? clip->childAt(*index) : nullptr;
    } else {
      // Casting a null node gives null, so once a part is missing the later ones stay missing too,
      // without a separate test.
      const auto* clip = dynamic_cast<const rt::Clip*>(node.get());
      node = clip != nullptr ? clip->childByName(part) : nullptr;
    }
    first = false;
    // Keep checking the rest of the text even past a missing element, so
    // that a malformed path is reported as such whether or not it resolves.
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return node;
}

}  // namespace platform
