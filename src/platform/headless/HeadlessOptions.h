#pragma once

#include <memory>
#include <string>

#include "runtime/Recorder.h"

namespace platform {

struct HeadlessOptions {
  std::string script;                // a file, or "" / "-" for standard input
  std::string outDir = ".";          // saved pictures and screenshots; created if missing
  std::string domain = "localhost";  // what the runtime reports as its domain
  bool windowPainter = false;        // screenshots painted as the window paints (layers, bands)
  // Records or replays the pointer input when set; the output is the same
  // with it or without, but for what a replay plays.
  std::shared_ptr<rt::Recorder> recorder;
};

}  // namespace platform
