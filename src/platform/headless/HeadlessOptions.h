#pragma once

#include <string>

namespace platform {

struct HeadlessOptions {
  std::string script;                // a file, or "" / "-" for standard input
  std::string outDir = ".";          // saved pictures and screenshots; created if missing
  std::string domain = "localhost";  // what the runtime reports as its domain
};

}  // namespace platform
