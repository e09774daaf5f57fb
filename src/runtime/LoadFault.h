#pragma once

#include <string>

namespace rt {

// A fault found while loading a library; the parser, the reading and the
// checks throw it deep inside their walks, and the loader's boundary turns
// it into the Result's message, so no walk needs to pass results up.
struct LoadFault {
  std::string message;
};

[[noreturn]] inline void fault(const std::string& where, const std::string& what) {
  throw LoadFault{where + ": " + what};
}

}  // namespace rt
