#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "runtime/Library.h"

namespace fuzz {

// A library of one symbol file, the input, with its first symbol as the
// root, loaded as the game loads one. The fonts are looked for where the
// game looks: without them every input would stop at the manifest.
inline rt::Result<std::shared_ptr<const rt::Library>> loadSymbolFile(std::string_view body, int width, int height,
                                                                    const nlohmann::json& fonts,
                                                                    const rt::ClassRegistry& classes) {
  std::string root = "Root";
  const auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_object() && doc.contains("symbols") && doc["symbols"].is_object() && !doc["symbols"].empty())
    root = doc["symbols"].begin().key();
  write(scratch() / "s.json", body);
  write(scratch() / "library.json", nlohmann::json{{"stage", {{"width", width}, {"height", height}}},
                                                   {"root", root},
                                                   {"fonts", fonts},
                                                   {"files", {"s.json"}}}
                                        .dump());
  rt::LoadOptions options;
  options.fontFolders = {MAKEOVER_FONT_FOLDERS};
  return rt::Library::load(scratch().string(), classes, options);
}

}  // namespace fuzz
