/*
 * On frame 150, the last, hides the zone, shows `mcsp1` and stops the bar.
 */
#include "makeover/Symbol28.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::HideSelf, ZoneAct::ShowMarker1, ZoneAct::StopBar};
constexpr ZoneFrame kTable[] = {{150, kActs}};
}  // namespace

Symbol28::Symbol28(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
