#include "files/FileSaver.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "files/UniqueFd.h"

namespace platform {

namespace {

constexpr int kMaxNumber = 9999;

std::string why(int err) { return std::strerror(err); }

rt::Error failure(const std::filesystem::path& p, const std::string& what) {
  return rt::Error{"cannot save " + p.string() + ": " + what};
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string numbered(std::string_view name, int n) {
  if (n == 1) return std::string(name);
  const std::filesystem::path p{std::string(name)};
  return p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string();
}

// Moves tmp to target, both in dir, only if target does not exist yet. Returns 0 or errno.
int renameNoReplace(int dir, const std::string& tmp, const std::string& target) {
  if (::renameat2(dir, tmp.c_str(), dir, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing name too.
  if (::linkat(dir, tmp.c_str(), dir, target.c_str(), 0) != 0) return errno;
  ::unlinkat(dir, tmp.c_str(), 0);
  return 0;
}

// A private temporary file in dir, never through a link planted there.
int createTemporary(int dir, std::string& name) {
  static const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".makeover-save-";
    for (int i = 0; i < 8; ++i) name += letters[pick() % 36];
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

rt::Result<std::string> saveFileAtomically(const std::filesystem::path& folder, std::string_view name,
                                           std::span<const std::uint8_t> bytes, Collision policy) {
  const std::filesystem::path target = folder / std::string(name);
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      return failure(target, folder.string() + " is not a folder");
    return failure(target, "folder " + folder.string() + ": " + why(errno));
  }
  return saveFileAtomicallyIn(dir.get(), folder, name, bytes, policy);
}

rt::Result<std::string> saveFileAtomicallyIn(int dirFd, const std::filesystem::path& folder, std::string_view name,
                                             std::span<const std::uint8_t> bytes, Collision policy) {
  const std::filesystem::path target = folder / std::string(name);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    // Appended piece by piece: GCC 12 misreads `"\"" + std::string(...)` as an overlapping copy.
    return failure(target, std::string("\"").append(name).append("\" is not a file name"));
  }
  std::string tmp;
  UniqueFd fd(createTemporary(dirFd, tmp));
  if (fd.get() < 0) return failure(target, "cannot create a temporary file: " + why(errno));
  auto abandon = [dirFd, &tmp, &target](const std::string& what) {
    ::unlinkat(dirFd, tmp.c_str(), 0);
    return failure(target, what);
  };

  if (!writeAll(fd.get(), bytes)) return abandon(why(errno));
  if (::fsync(fd.get()) != 0) return abandon(why(errno));
  // The temporary file is private; a saved picture is an ordinary file, and
  // one the user could not open later is no saved picture.
  if (::fchmod(fd.get(), 0644) != 0) return abandon("cannot make the file readable: " + why(errno));
  if (fd.close() != 0) return abandon(why(errno));

  // The rename is only durable once the folder's entry is; a folder that
  // cannot be synced (some file systems refuse) still holds the complete file.
  if (policy == Collision::Replace) {
    // A link in the target's place is replaced, not followed.
    if (::renameat(dirFd, tmp.c_str(), dirFd, std::string(name).c_str()) != 0) return abandon(why(errno));
    ::fsync(dirFd);
    return target.string();
  }
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string candidate = numbered(name, n);
    const int err = renameNoReplace(dirFd, tmp, candidate);
    if (err == 0) {
      ::fsync(dirFd);
      return (folder / candidate).string();
    }
    if (err != EEXIST) return abandon(why(err));
  }
  return abandon("every numbered name up to " + std::to_string(kMaxNumber) + " is taken");
}

}  // namespace platform
