#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "runtime/Result.h"

namespace platform {

// What to do when the target name is taken.
enum class Collision {
  Replace,  // the new file takes the name (the old one goes atomically)
  Number,   // "name (2).ext", "name (3).ext", ...: nothing is overwritten
};

// Stores bytes as folder/name so that the name only ever shows a complete
// file: the bytes go to a temporary file in the same folder, are synced,
// and the file is renamed into place. On failure nothing is left behind
// and the message names the path. Returns the path the file got.
rt::Result<std::string> saveFileAtomically(const std::filesystem::path& folder, std::string_view name,
                                           std::span<const std::uint8_t> bytes, Collision policy);
// The same in the folder open as dirFd; `folder` only names it in messages
// and in the path returned.
rt::Result<std::string> saveFileAtomicallyIn(int dirFd, const std::filesystem::path& folder, std::string_view name,
                                             std::span<const std::uint8_t> bytes, Collision policy);

}  // namespace platform
