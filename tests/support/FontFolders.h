#pragma once

// For tests that load a library themselves: the font folders the build
// names, as a front end hands them to the loader.

#include "runtime/LoadOptions.h"

namespace testing_support {

inline rt::LoadOptions withSystemFonts() {
  rt::LoadOptions options;
  options.fontFolders = {MAKEOVER_FONT_FOLDERS};
  return options;
}

}  // namespace testing_support
