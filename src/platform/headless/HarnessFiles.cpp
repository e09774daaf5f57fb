#include "headless/HarnessFiles.h"

#include <filesystem>

#include "files/FileSaver.h"

namespace platform {

namespace fs = std::filesystem;

bool liesInside(std::string_view name) {
  const fs::path p(name);
  if (p.empty() || p.has_root_path()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return p.has_filename() && p.filename() != ".";
}

rt::Result<std::string> storeUnder(const std::string& outDir, std::string_view name,
                                   std::span<const std::uint8_t> bytes) {
  if (!liesInside(name)) return rt::Error{std::string(name) + " does not lie inside " + outDir};
  const fs::path file(name);
  const fs::path dir = fs::path(outDir) / file.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return rt::Error{"cannot create " + dir.string() + ": " + ec.message()};
  auto stored = saveFileAtomically(dir.string(), file.filename().string(), bytes, Collision::Replace);
  if (!stored) return rt::Error{stored.error()};
  // Replace keeps the name; report it as asked, relative to the output folder.
  return (file.parent_path() / fs::path(stored.value()).filename()).string();
}

}  // namespace platform
