/*
 * Runs another program, collects its output through pipes and turns its end into one exit number.
 * start hands back an object holding the process id and the read ends; the caller then calls poll
 * repeatedly, which empties the pipes as well as checking for the end, so a talkative program does
 * not stall on a full pipe. terminate ends the program early and waits for it. Once status_ is
 * set, neither poll nor terminate touches the process id again, as the system may have given it to
 * another process.
 */
#include "native/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// Resetting to -1 makes a second call harmless; closing the old number again could hit a
// descriptor opened since.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there without waiting. False once the writer has closed.
bool readAvailable(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    // An empty pipe whose writer is still open counts as true. Other read errors give false, so
    // drain closes that end.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// Follows the shell's convention for signals: a program killed by SIGKILL, signal 9, gives 137.
int decode(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return 255;
}

// Releases the spawn settings on every return path of start, as Attr does for its own.
struct FileActions {
  posix_spawn_file_actions_t fa;
  FileActions() { posix_spawn_file_actions_init(&fa); }
  ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};

struct Attr {
  posix_spawnattr_t attr;
  Attr() { posix_spawnattr_init(&attr); }
  ~Attr() { posix_spawnattr_destroy(&attr); }
};

}  // namespace

rt::Result<ChildProcess> ChildProcess::start(std::span<const std::string> argv, Output output) {
  if (argv.empty()) return rt::Error{"starting a program: no program named"};
  std::vector<char*> args;
  // The pointers borrow argv's strings, which must stay unchanged until the spawn call has
  // returned.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* fd : {&outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1]}) closeFd(*fd);
  };
  FileActions fa;
  posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
  if (output == Output::Capture) {
    // Close-on-exec keeps the original pipe ends out of the new program; the copies made by dup2
    // as 1 and 2 do not carry the flag. If only the second pipe fails, closeAll closes the first
    // pair and skips the ends still at -1.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
      // Saved first, because closing descriptors may change errno.
      const int e = errno;
      closeAll();
      return rt::Error{"starting " + argv[0] + ": " + std::strerror(e)};
    }
    posix_spawn_file_actions_adddup2(&fa.fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa.fa, errPipe[1], 2);
  }
  // The window library may block or catch signals; the program gets a clean slate.
  Attr attr;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr.attr, &none);
  posix_spawnattr_setsigdefault(&attr.attr, &defaults);
  posix_spawnattr_setflags(&attr.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &fa.fa, &attr.attr, args.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (rc != 0) {
    closeAll();
    return rt::Error{"starting " + argv[0] + ": " + std::strerror(rc)};
  }
  ChildProcess child;
  child.pid_ = pid;
  if (output == Output::Capture) {
    // While this process held a write end, reading would not reach end of file even after the
    // program had gone.
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    ::fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
    child.outFd_ = outPipe[0];
    child.errFd_ = errPipe[0];
  }
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& o) noexcept
    : pid_(o.pid_),
      outFd_(o.outFd_),
      errFd_(o.errFd_),
      out_(std::move(o.out_)),
      err_(std::move(o.err_)),
      status_(o.status_) {
  // With no process id and no descriptors, the moved-from object closes nothing, and its poll and
  // terminate do nothing.
  o.pid_ = -1;
  o.outFd_ = o.errFd_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& o) noexcept {
  if (this != &o) {
    closePipes();
    pid_ = o.pid_;
    outFd_ = o.outFd_;
    errFd_ = o.errFd_;
    out_ = std::move(o.out_);
    err_ = std::move(o.err_);
    status_ = o.status_;
    o.pid_ = -1;
    o.outFd_ = o.errFd_ = -1;
  }
  return *this;
}

// Neither waits for the program nor signals it; ending it is up to terminate.
ChildProcess::~ChildProcess() { closePipes(); }

void ChildProcess::closePipes() {
  closeFd(outFd_);
  closeFd(errFd_);
}

void ChildProcess::drain() {
  if (outFd_ >= 0 && !readAvailable(outFd_, out_)) closeFd(outFd_);
  if (errFd_ >= 0 && !readAvailable(errFd_, err_)) closeFd(errFd_);
}

std::optional<int> ChildProcess::poll() {
  if (status_ || pid_ < 0) return status_;
  drain();
  int ws = 0;
  const pid_t r = ::waitpid(pid_, &ws, WNOHANG);
  if (r == pid_) {
    status_ = decode(ws);
    drain();  // what it wrote just before it ended
    closePipes();
  } else if (r < 0 && errno == ECHILD) {
    status_ = 255;  // somebody else reaped it; its outcome is unknown
    closePipes();
  }
  return status_;
}

void ChildProcess::terminate(std::chrono::milliseconds grace) {
  if (status_ || pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  // A program that ignores the request must not hold up quitting: after the
  // grace time it is killed, which it cannot ignore.
  const auto deadline = std::chrono::steady_clock::now() + grace;
  int ws = 0;
  // Looks every 5 ms. With a grace of 0, a program that has not ended by the first look is killed
  // at once.
  for (;;) {
    const pid_t r = ::waitpid(pid_, &ws, WNOHANG);
    if (r == pid_) break;
    if (r < 0 && errno != EINTR) {
      ws = 0;
      // The outcome cannot be learned, so it gets the same 255 as in poll.
      status_ = 255;
      closePipes();
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &ws, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    ::usleep(5000);
  }
  status_ = decode(ws);
  closePipes();
}

}  // namespace platform
