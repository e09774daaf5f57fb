#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/ChildProcess.h"
#include "render/FeelOverlay.h"

namespace platform {

// Whether the desktop asks programs for less motion, found out while the
// window already plays. GNOME keeps the setting in its settings database,
// read through gsettings, a program the loop polls and never waits for;
// other GTK desktops write gtk-enable-animations in GTK's settings.ini. A
// desktop that has neither says nothing, and the player asks with
// --reduced-motion instead.
class DesktopMotion {
 public:
  using Motion = FeelOverlay::Motion;

  struct Sources {
    std::vector<std::string> gsettings;        // the command that prints the setting; empty: none
    std::vector<std::string> iniFiles;         // GTK's settings files, the one that wins first
    std::chrono::milliseconds patience{2000};  // how long gsettings may take before it counts as silent
  };
  // What this desktop offers, from the environment's XDG folders.
  static Sources desktopSources();

  // "true" or "false" as gsettings prints a boolean; nothing for anything
  // else (no such schema, no such key, no settings database).
  static std::optional<bool> gsettingsAnswer(std::string_view out);
  // gtk-enable-animations in the [Settings] group of a settings.ini, as GTK
  // reads it: the last assignment counts; nothing when it is not there.
  static std::optional<bool> gtkSetting(std::string_view ini);
  // The command line's request wins; then GNOME's setting, which GTK
  // itself follows there; then GTK's file; else full motion.
  static Motion choose(bool reducedAsked, std::optional<bool> gnomeAnimations, std::optional<bool> gtkAnimations);

  // Starts asking at once. With reducedAsked the answer is known already.
  DesktopMotion(bool reducedAsked, Sources sources);
  // The motion to use, once: on the call that finds it out; nothing before
  // that and after it. Never waits.
  std::optional<Motion> poll();

 private:
  void finish(std::optional<bool> gnome);

  bool reducedAsked_;
  Sources sources_;
  std::optional<ChildProcess> child_;
  std::chrono::steady_clock::time_point deadline_;
  std::optional<Motion> decided_;
  bool told_ = false;
};

}  // namespace platform
