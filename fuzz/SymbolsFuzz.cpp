// A symbol file, loaded, checked and, when it passes, built and run for a
// few ticks, with its first symbol as the root.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const rt::ClassRegistry none;
  const std::string_view body = fuzz::text(data, size);
  std::string root = "Root";
  const auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_object() && doc.contains("symbols") && doc["symbols"].is_object() && !doc["symbols"].empty())
    root = doc["symbols"].begin().key();
  fuzz::write(fuzz::scratch() / "s.json", body);
  fuzz::write(fuzz::scratch() / "library.json",
              nlohmann::json{{"stage", {{"width", 64}, {"height", 48}}},
                             {"root", root},
                             {"fonts", {{"regular", "Comfortaa-Regular.ttf"}}},
                             {"files", {"s.json"}}}
                  .dump());
  // The font is looked for where the game looks: without it every input
  // would stop at the manifest.
  rt::LoadOptions options;
  options.fontFolders = {MAKEOVER_FONT_FOLDERS};
  auto lib = rt::Library::load(fuzz::scratch().string(), none, options);
  if (!lib) return 0;
  rt::Runtime runtime(lib.value(), none, rt::Services{});
  runtime.start();
  for (int i = 0; i < 3; ++i) runtime.advance(runtime.nextTickTime());
  return 0;
}
