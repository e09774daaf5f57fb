#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// The makeover binary as a child process with a pipe on each of standard
// input and output, so a test can talk to it one line at a time the way a
// driving program does. Standard error goes to a file, read at the end.
class HarnessProcess {
 public:
  explicit HarnessProcess(const std::vector<std::string>& args);
  ~HarnessProcess();
  HarnessProcess(const HarnessProcess&) = delete;
  HarnessProcess& operator=(const HarnessProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void send(const std::string& text);
  void closeInput();
  // The next output line, or nothing once output ends or no line comes
  // within the guard time (a hung child must not hang the test run).
  std::optional<std::string> readLine(int guardMs = 60000);
  // Closes input, reads the rest of the output, and gives the exit status
  // (-1 when the child did not exit normally).
  int finish();
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string errFile_;
  std::string pending_;
  std::vector<std::string> lines_;
  std::string errors_;
  bool reaped_ = false;
};
