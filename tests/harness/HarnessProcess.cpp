/*
 * Starts a program with its standard input and output on pipes and its standard error in a
 * temporary file, then exchanges text with it. Bytes read collect in `pending_` until a newline
 * completes a line, and lines handed out are also kept in `lines_`. `finish` closes the input,
 * drains the output and reaps the child; the destructor kills and reaps a child that was not
 * finished.
 */
#include "HarnessProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>

HarnessProcess::HarnessProcess(const std::vector<std::string>& args) {
  static std::atomic<int> serial{0};
  // The process id keeps test programs running side by side apart, and the serial number keeps
  // objects within one program apart.
  errFile_ = "/tmp/harness-process-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".err";
  int toChild[2], fromChild[2];
  // After a failed pipe `pid_` and both descriptors stay -1, so `started` gives false and the
  // other calls return at their first check.
  if (::pipe(toChild) != 0) return;
  if (::pipe(fromChild) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  // `execv` takes pointers to writable, null-terminated strings. They point into this copy, which
  // must not change once `cargs` is filled.
  std::vector<std::string> argv = args;
  std::vector<char*> cargs;
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_ = ::fork();
  // If `execv` fails, the child leaves with status 127, which `finish` then returns.
  if (pid_ == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    // A child that kept the write end of its own input pipe would never see the input end.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    ::execv(cargs[0], cargs.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  // A child that has stopped reading must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

HarnessProcess::~HarnessProcess() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  ::unlink(errFile_.c_str());
}

void HarnessProcess::send(const std::string& text) {
  if (in_ < 0) return;
  size_t done = 0;
  // `write` may take less than it is given. A child that has gone makes it fail, and the rest of
  // the text is dropped.
  while (done < text.size()) {
    const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void HarnessProcess::closeInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

std::optional<std::string> HarnessProcess::readLine(int guardMs) {
  while (true) {
    // One read can bring several lines, so buffered ones are handed out before waiting for more.
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      lines_.push_back(line);
      return line;
    }
    if (out_ < 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, guardMs) <= 0) return std::nullopt;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      // Text after the last newline still counts as a line when the output ends.
      if (!pending_.empty()) {
        lines_.push_back(pending_);
        std::string last = std::move(pending_);
        pending_.clear();
        return last;
      }
      return std::nullopt;
    }
    pending_.append(buf, static_cast<size_t>(n));
  }
}

int HarnessProcess::finish() {
  if (pid_ <= 0 || reaped_) return -1;
  closeInput();
  // The output is drained before the wait, since a child blocked on a full pipe would never exit.
  while (readLine()) {
  }
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) return -1;
  reaped_ = true;
  std::ifstream err(errFile_);
  errors_.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
