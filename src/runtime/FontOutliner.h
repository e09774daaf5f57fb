#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Path.h"
#include "runtime/Result.h"

namespace rt {

enum class TextAlign { Left, Center, Right };

// Turns text into outlines with FreeType, so that every front end measures,
// hits and draws a text the same way.
class FontOutliner {
 public:
  FontOutliner();
  ~FontOutliner();
  FontOutliner(const FontOutliner&) = delete;
  FontOutliner& operator=(const FontOutliner&) = delete;

  Result<void> addFont(const std::string& name, const std::string& path);
  bool hasFont(const std::string& name) const;
  // The outline of `text` with its baseline at y and its anchor at x.
  Result<Path> outline(const std::string& font, std::string_view utf8, double size, Point anchor, TextAlign align);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
