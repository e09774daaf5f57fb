#include "files/FileSaver.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int kMaxNumber = 9999;

std::string why(int err) { return std::strerror(err); }

rt::Error failure(const std::filesystem::path& p, const std::string& what) {
  return rt::Error{"cannot save " + p.string() + ": " + what};
}

// Closes on every path out, including errors.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a deferred write error, so it is checked once.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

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

// Moves tmp to target only if target does not exist yet. Returns 0 or errno.
int renameNoReplace(const std::string& tmp, const std::string& target) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing name too.
  if (::link(tmp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(tmp.c_str());
  return 0;
}

void syncFolder(const std::filesystem::path& folder) {
  // The rename is only durable once the folder's entry is; a folder that
  // cannot be synced (some file systems refuse) still holds the complete file.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

rt::Result<std::string> saveFileAtomically(const std::filesystem::path& folder, std::string_view name,
                                           std::span<const std::uint8_t> bytes, Collision policy) {
  const std::filesystem::path target = folder / std::string(name);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    // Appended piece by piece: GCC 12 misreads `"\"" + std::string(...)` as an overlapping copy.
    return failure(target, std::string("\"").append(name).append("\" is not a file name"));
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return failure(target, "folder " + folder.string() + ": " + why(errno));
  if (!S_ISDIR(st.st_mode)) return failure(target, folder.string() + " is not a folder");

  std::string tmp = (folder / ".makeover-save-XXXXXX").string();
  std::vector<char> tmpl(tmp.begin(), tmp.end());
  tmpl.push_back('\0');
  Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
  if (fd.get() < 0) return failure(target, "cannot create a temporary file: " + why(errno));
  tmp.assign(tmpl.data());
  auto abandon = [&tmp, &target](const std::string& what) {
    ::unlink(tmp.c_str());
    return failure(target, what);
  };

  if (!writeAll(fd.get(), bytes)) return abandon(why(errno));
  if (::fsync(fd.get()) != 0) return abandon(why(errno));
  // mkstemp makes the file private; a saved picture is an ordinary file.
  ::fchmod(fd.get(), 0644);
  if (fd.close() != 0) return abandon(why(errno));

  if (policy == Collision::Replace) {
    if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon(why(errno));
    syncFolder(folder);
    return target.string();
  }
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::filesystem::path candidate = folder / numbered(name, n);
    const int err = renameNoReplace(tmp, candidate.string());
    if (err == 0) {
      syncFolder(folder);
      return candidate.string();
    }
    if (err != EEXIST) return abandon(why(err));
  }
  return abandon("every numbered name up to " + std::to_string(kMaxNumber) + " is taken");
}

}  // namespace platform
