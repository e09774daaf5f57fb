/*
 * On its last frame, 100, hides the zone, shows `mcsp2` and stops the bar.
 */
#include "makeover/Symbol8.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::HideSelf, ZoneAct::ShowMarker2, ZoneAct::StopBar};
constexpr ZoneFrame kTable[] = {{100, kActs}};
}  // namespace

Symbol8::Symbol8(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
