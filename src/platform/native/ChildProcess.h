#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "runtime/Result.h"

namespace platform {

// A program started without a shell, watched without blocking: the front
// end's loop calls poll() each frame until the program has ended.
class ChildProcess {
 public:
  enum class Output { Inherit, Capture };

  // argv[0] is looked up on PATH. Standard input is /dev/null.
  static rt::Result<ChildProcess> start(std::span<const std::string> argv, Output output);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Closes the pipes; a program still running is left to run.
  ~ChildProcess();

  // Collects output that is ready and reaps the program once it has ended.
  // The exit status once ended (128 + signal number after a signal).
  std::optional<int> poll();
  // Asks a running program to stop, kills it if it has not within `grace`,
  // and reaps it: never waits much longer than `grace`.
  void terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(500));

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  ChildProcess() = default;
  void drain();
  void closePipes();

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  std::optional<int> status_;
};

}  // namespace platform
