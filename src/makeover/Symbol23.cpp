/*
 * On frame 150, shows `mcsp1` and sends the bar to 300; later frames only stop.
 */
#include "makeover/Symbol23.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker1, ZoneAct::SendBarTo300};
constexpr ZoneFrame kTable[] = {{150, kActs}};
}  // namespace

Symbol23::Symbol23(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
