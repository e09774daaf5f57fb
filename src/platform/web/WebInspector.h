#pragma once

#include <string>
#include <string_view>

#include "runtime/DisplayObject.h"

namespace web {

// Answers the page's questions about the display tree, for the browser tests
// and the benchmark, in the harness's own path language: instance names
// joined by dots from the root, `@root`, `@screen` (the child of
// `container`), and `[N]` for child N. The answer is one JSON object.
class WebInspector {
 public:
  static rt::DisplayObject* find(rt::DisplayObject& root, std::string_view path);
  static std::string describe(rt::DisplayObject& root, std::string_view path);
};

}  // namespace web
