/*
 * On its last frame, 100, hides the zone, shows `mcsp3` and stops the bar.
 */
#include "makeover/Symbol7.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::HideSelf, ZoneAct::ShowMarker3, ZoneAct::StopBar};
constexpr ZoneFrame kTable[] = {{100, kActs}};
}  // namespace

Symbol7::Symbol7(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
