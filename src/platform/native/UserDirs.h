#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Pictures entry of an XDG user-dirs file ("XDG_PICTURES_DIR=..."),
// with $HOME expanded; nothing when the file does not name one.
std::optional<std::string> parsePicturesDir(std::string_view userDirsText, std::string_view home);

// Where pictures go without a file chooser: $XDG_PICTURES_DIR, else the
// user-dirs entry, else ~/Pictures. Not created here.
std::filesystem::path picturesFolder();

}  // namespace platform
