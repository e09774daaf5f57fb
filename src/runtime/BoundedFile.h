#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Result.h"

namespace rt {

// Far above any file the library ships, far below what would hurt.
inline constexpr std::uintmax_t kMaxDataFileBytes = 32u << 20;
// Larger than the biggest system fonts with every script in them.
inline constexpr std::uintmax_t kMaxFontFileBytes = 64u << 20;
// Ten minutes of 48 kHz 16-bit stereo, plus room for the header chunks.
inline constexpr std::uintmax_t kMaxSoundFileBytes = 10u * 60 * 48000 * 2 * 2 + 64 * 1024;

// What a file of this type is, as a message names it: "a folder", "a device",
// "a pipe", "a socket".
const char* fileTypeName(std::filesystem::file_type type);

// Reads the whole of a regular file of at most maxBytes. A folder, a device,
// a pipe or a socket is refused by name before it is opened, so nothing can
// hang the reader or feed it without end. `where` heads every message.
Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view where);
// The size of what readBoundedFile would read, refused as it would refuse it,
// for a reader that needs only parts of the file.
Result<std::uintmax_t> boundedFileSize(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                       std::string_view where);

}  // namespace rt
