#pragma once

#include <string_view>

#include "runtime/DisplayObject.h"
#include "runtime/Result.h"

namespace rt {
class Runtime;
}

namespace platform {

// The current screen: the top child of the root's `container`, or nullptr.
rt::DisplayObjectPtr currentScreen(const rt::Runtime& runtime);

// The element a script PATH names now ("@screen.mcCheese.bal1",
// "songs_btn", "@root.[2].0"): nullptr when nothing by that path is present,
// an error when the text is no path at all.
rt::Result<rt::DisplayObjectPtr> resolvePath(const rt::Runtime& runtime, std::string_view path);

}  // namespace platform
