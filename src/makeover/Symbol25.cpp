/*
 * On its last frame, 150, hides the zone, shows `mcsp1` and stops the bar.
 */
#include "makeover/Symbol25.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::HideSelf, ZoneAct::ShowMarker1, ZoneAct::StopBar};
constexpr ZoneFrame kTable[] = {{150, kActs}};
}  // namespace

Symbol25::Symbol25(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
