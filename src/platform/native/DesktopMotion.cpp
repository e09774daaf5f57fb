/*
 * Decides between full and reduced motion from the caller's request, the output of a gsettings
 * command and GTK settings files. The constructor settles the answer at once when reduced motion
 * was asked for or no command can be started; otherwise it leaves a child process running with a
 * deadline. The caller then repeats poll(), which ends the wait on exit or timeout and passes what
 * the command said to finish(). That reads the files, combines all answers through choose() and
 * drops the child. The decision is handed out a single time.
 */
#include "native/DesktopMotion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

// The result is a view into the argument's text, so that text must outlive it. Stripping '\r' lets
// files with CRLF line ends parse too.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A boolean as GTK reads one from its settings file.
std::optional<bool> gtkBoolean(std::string_view text) {
  const std::string v = lower(trim(text));
  if (v == "true" || v == "yes" || v == "t" || v == "y" || v == "1") return true;
  if (v == "false" || v == "no" || v == "f" || v == "n" || v == "0") return false;
  return std::nullopt;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The settings file is a few lines; anything past this is no settings file.
constexpr std::streamsize kMaxIniBytes = 1 << 16;

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(kMaxIniBytes), '\0');
  in.read(text.data(), kMaxIniBytes);
  // A file shorter than the buffer sets eofbit and failbit, so only badbit counts as an error
  // here; gcount() then gives the real length.
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

}  // namespace

DesktopMotion::Sources DesktopMotion::desktopSources() {
  Sources s;
  s.gsettings = {"gsettings", "get", "org.gnome.desktop.interface", "enable-animations"};
  // GTK's own order: the user's folder overrides the system's.
  std::vector<std::string> bases;
  const std::string configHome = env("XDG_CONFIG_HOME"), home = env("HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME, while an absolute one replaces
  // ~/.config altogether.
  if (!configHome.empty() && configHome.front() == '/')
    bases.push_back(configHome);
  else if (!home.empty())
    bases.push_back(home + "/.config");
  std::string dirs = env("XDG_CONFIG_DIRS");
  if (dirs.empty()) dirs = "/etc/xdg";
  // With "/a:/b" the first pass takes "/a" and moves to 3, the second takes "/b" and moves to 6,
  // past the size of 5, which ends the loop.
  for (size_t at = 0; at <= dirs.size();) {
    const size_t colon = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = dirs.substr(at, colon - at);
    if (!dir.empty() && dir.front() == '/') bases.push_back(dir);
    at = colon + 1;
  }
  bases.push_back("/etc");
  for (const auto& base : bases)
    for (const char* gtk : {"gtk-4.0", "gtk-3.0"}) s.iniFiles.push_back(base + "/" + gtk + "/settings.ini");
  return s;
}

std::optional<bool> DesktopMotion::gsettingsAnswer(std::string_view out) {
  const std::string_view v = trim(out);
  if (v == "true") return true;
  if (v == "false") return false;
  return std::nullopt;
}

std::optional<bool> DesktopMotion::gtkSetting(std::string_view ini) {
  std::optional<bool> found;
  bool inSettings = false;
  while (!ini.empty()) {
    const size_t end = std::min(ini.find('\n'), ini.size());
    const std::string_view line = trim(ini.substr(0, end));
    // The last line may lack a newline; the clamp keeps the removal within the text.
    ini.remove_prefix(std::min(end + 1, ini.size()));
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      inSettings = line == "[Settings]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!inSettings || eq == std::string_view::npos || trim(line.substr(0, eq)) != "gtk-enable-animations") continue;
    // A value GTK would not read leaves the setting as it was.
    if (auto v = gtkBoolean(line.substr(eq + 1))) found = v;
  }
  return found;
}

DesktopMotion::Motion DesktopMotion::choose(bool reducedAsked, std::optional<bool> gnomeAnimations,
                                            std::optional<bool> gtkAnimations) {
  // GNOME's setting holds its default wherever gsettings is installed, set
  // or not, so a "true" there cannot overrule a GTK file that turned
  // animations off: any of them asking for less motion is heard.
  const bool off = reducedAsked || gnomeAnimations == false || gtkAnimations == false;
  // An empty optional does not equal false, so a silent source never reduces motion: nothing from
  // both gives Full, true with false gives Reduced.
  return off ? Motion::Reduced : Motion::Full;
}

DesktopMotion::DesktopMotion(bool reducedAsked, Sources sources)
    : reducedAsked_(reducedAsked), sources_(std::move(sources)) {
  if (reducedAsked_) {
    decided_ = Motion::Reduced;
    return;
  }
  if (!sources_.gsettings.empty()) {
    auto child = ChildProcess::start(sources_.gsettings, ChildProcess::Output::Capture);
    if (child) {
      child_.emplace(std::move(child.value()));
      deadline_ = std::chrono::steady_clock::now() + sources_.patience;
      return;
    }
  }
  finish(std::nullopt);
}

void DesktopMotion::finish(std::optional<bool> gnome) {
  std::optional<bool> gtk;
  for (const auto& file : sources_.iniFiles) {
    // A file without a usable setting leaves gtk empty, so the search goes on to the next one.
    if (auto text = readSmallFile(file)) gtk = gtkSetting(*text);
    if (gtk) break;
  }
  decided_ = choose(reducedAsked_, gnome, gtk);
  child_.reset();
}

std::optional<DesktopMotion::Motion> DesktopMotion::poll() {
  if (told_) return std::nullopt;
  if (!decided_ && child_) {
    if (auto status = child_->poll()) {
      // The output is parsed into a plain value before finish() destroys the child that owns it.
      finish(*status == 0 ? gsettingsAnswer(child_->out()) : std::nullopt);
    } else if (std::chrono::steady_clock::now() >= deadline_) {
      // A settings program that hangs says nothing; it must not linger.
      child_->terminate(std::chrono::milliseconds(0));
      finish(std::nullopt);
    } else {
      return std::nullopt;
    }
  }
  told_ = true;
  return decided_;
}

}  // namespace platform
