#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "headless/HarnessOutput.h"
#include "headless/HeadlessOptions.h"
#include "runtime/Result.h"
#include "runtime/Runtime.h"

namespace platform {

class HeadlessSaveDialog;
class HeadlessSoundPlayer;
class WindowShot;

// Runs the game on a virtual clock under a script, one command at a time,
// and reports on out everything the game does to the outside world.
class HarnessSession {
 public:
  HarnessSession(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes,
                 const HeadlessOptions& options, std::ostream& out, std::ostream& err);
  ~HarnessSession();
  HarnessSession(const HarnessSession&) = delete;
  HarnessSession& operator=(const HarnessSession&) = delete;

  // Starts the game and runs the script to its end (0) or to its first
  // error (1, with an `error` line on out and the line number on err).
  int run(std::istream& script);

 private:
  using Words = std::vector<std::string_view>;
  rt::Result<void> execute(std::string_view line);
  rt::Result<void> wait(const Words& w);
  rt::Result<void> ticks(const Words& w);
  rt::Result<void> until(const Words& w);
  rt::Result<void> untilScreen(const Words& w);
  rt::Result<void> move(const Words& w);
  rt::Result<void> click(const Words& w);
  rt::Result<void> tap(const Words& w);
  rt::Result<void> sweep(const Words& w);
  rt::Result<void> state(const Words& w);
  rt::Result<void> tree(const Words& w);
  rt::Result<void> screenshot(const Words& w);
  rt::Result<void> dialog(const Words& w);
  rt::Result<void> monkey(const Words& w);

  // Advances tick by tick until holds() or the time limit; describe() says
  // what was seen instead when the limit passes.
  template <class Holds, class Describe>
  rt::Result<void> advanceUntil(double limitMs, Holds holds, Describe describe);
  void pointer(rt::PointerInput::Kind kind, rt::Point at);
  void clickAt(double x, double y);
  // Hands the runtime one pointer input in a frame at time `at`.
  void feed(double at, const rt::PointerInput& input);

  HeadlessOptions options_;
  std::ostream& err_;
  HarnessOutput output_;
  std::shared_ptr<HeadlessSaveDialog> dialog_;
  std::shared_ptr<HeadlessSoundPlayer> sound_;
  std::unique_ptr<WindowShot> windowShot_;  // with --window-painter, kept from shot to shot
  std::unique_ptr<rt::Runtime> runtime_;  // last: torn down while the services it reports to still stand
};

}  // namespace platform
