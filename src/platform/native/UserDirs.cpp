/*
 * Finds the pictures folder from the environment, then from the user-dirs file in the config
 * folder, then as a default under the home folder. The parser works on text already read and
 * touches neither files nor the environment; picturesFolder hands it the home folder for $HOME
 * entries. A file that cannot be opened or has no usable entry leads to the default.
 */
#include "native/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// An empty HOME counts as unset. The passwd string is copied out at once because getpwuid may
// reuse its storage.
std::string homeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

std::optional<std::string> parsePicturesDir(std::string_view text, std::string_view home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != "XDG_PICTURES_DIR") continue;
    std::string_view value = trim(line.substr(eq + 1));
    // Only a double-quoted value is taken; the size test keeps a lone quote from serving as both
    // ends.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string path;
    if (value.starts_with("$HOME")) {
      path = std::string(home);
      value.remove_prefix(5);
    } else if (!value.starts_with("/")) {
      continue;  // the format allows only $HOME-relative or absolute paths
    }
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      path += value[i];
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    found = path;  // the last assignment wins, as in a shell
  }
  return found;
}

std::filesystem::path picturesFolder() {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') return env;
  const std::string home = homeFolder();
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else {
    config = std::filesystem::path(home) / ".config";
  }
  std::ifstream in(config / "user-dirs.dirs");
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto p = parsePicturesDir(ss.str(), home)) return *p;
  }
  return std::filesystem::path(home) / "Pictures";
}

}  // namespace platform
