/*
 * Shows `mcsp2` and stops the bar on frame 100, while staying visible.
 */
#include "makeover/sprite309.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker2, ZoneAct::StopBar};
constexpr ZoneFrame kTable[] = {{100, kActs}};
}  // namespace

sprite309::sprite309(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
