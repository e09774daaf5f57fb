#pragma once

#include <memory>

#include "headless/HeadlessOptions.h"

namespace rt {
class ClassRegistry;
class Library;
}  // namespace rt

namespace platform {

// Runs the game with no window on a virtual clock, driven by the script of
// options.script, reporting on standard output. The exit status: 0 when
// the script ran to its end, 1 for a script error.
int runHeadless(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes,
                const HeadlessOptions& options);

}  // namespace platform

