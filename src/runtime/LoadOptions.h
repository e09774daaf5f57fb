#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Result.h"

namespace rt {

class Library;

// What the one who loads a library (a front end, the game's start-up, a
// test) decides about the load; the loader itself knows no place outside
// the library's folder.
struct LoadOptions {
  // Where to look for a font the manifest names, after the library's own
  // "fonts" folder and the library folder, in this order.
  std::vector<std::string> fontFolders;
  // Reads what the code keeps beside the library (the game's link table)
  // once the library has passed its checks, and attaches it; a fault fails
  // the load with the fault's message.
  std::function<Result<void>(Library&)> prepare;
  // How many threads may parse the symbol files beside the loading; unset,
  // as many as the machine's cores make worth it. A front end without
  // threads says 0: asking for one there throws on every start, which is
  // no way for a start that succeeds to go.
  std::optional<unsigned> parseThreads;
};

}  // namespace rt
