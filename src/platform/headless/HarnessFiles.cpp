#include "headless/HarnessFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/FileSaver.h"
#include "files/UniqueFd.h"

namespace platform {

namespace fs = std::filesystem;

bool liesInside(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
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
  // Each folder on the way is opened relative to the one before, refusing
  // links: a link planted inside the output folder cannot lead out of it.
  // The output folder itself is the caller's to choose.
  UniqueFd dir(::open(outDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return rt::Error{"cannot open " + outDir + ": " + std::strerror(errno)};
  fs::path shown = outDir;
  for (const auto& part : file.parent_path()) {
    if (part == "." || part.empty()) continue;
    shown /= part;
    if (::mkdirat(dir.get(), part.c_str(), 0755) != 0 && errno != EEXIST)
      return rt::Error{"cannot create " + shown.string() + ": " + std::strerror(errno)};
    const int next = ::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int err = errno;
      if (err == ELOOP || err == ENOTDIR) return rt::Error{shown.string() + " is a link or a file, not a folder"};
      return rt::Error{"cannot open " + shown.string() + ": " + std::strerror(err)};
    }
    dir.reset(next);
  }
  struct stat st {};
  if (::fstatat(dir.get(), file.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    return rt::Error{(shown / file.filename()).string() + " is a folder"};
  auto stored = saveFileAtomicallyIn(dir.get(), shown, file.filename().string(), bytes, Collision::Replace);
  if (!stored) return rt::Error{stored.error()};
  // Replace keeps the name; report it as asked, relative to the output folder.
  return (file.parent_path() / file.filename()).string();
}

}  // namespace platform
