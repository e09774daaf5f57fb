#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/Result.h"

namespace platform {

// Whether name is a relative file path that stays inside the folder it is
// taken relative to (no "..", no root).
bool liesInside(std::string_view name);

// Stores bytes as outDir/name atomically, replacing an older file and
// making the folders on the way; name must lie inside outDir. Gives name
// back as stored, relative to outDir.
rt::Result<std::string> storeUnder(const std::string& outDir, std::string_view name,
                                   std::span<const std::uint8_t> bytes);

}  // namespace platform
