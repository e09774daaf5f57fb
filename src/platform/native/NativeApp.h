#pragma once

#include <memory>
#include <string>

#include "runtime/ClassRegistry.h"
#include "runtime/Library.h"
#include "runtime/Recorder.h"

namespace platform {

struct NativeOptions {
  std::string domain = "localhost";
  enum class Window { Normal, Fullscreen } window = Window::Normal;
  // The game's diagnostic lines on stderr (--debug-log).
  bool debugLog = false;
  // Blends as quick plain fades and small still press looks, whatever the
  // desktop says (--reduced-motion); without it the desktop's setting counts.
  bool reducedMotion = false;
  // Records or replays the pointer input, and hears when the first picture
  // is in the window, when set.
  std::shared_ptr<rt::Recorder> recorder;
};

// Runs the game in a desktop window until the user closes it. Returns the
// process exit status (non-zero when no window could be made).
int runNative(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes, const NativeOptions& opts);

}  // namespace platform
