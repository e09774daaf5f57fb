/*
 * Shows `mcsp3` and stops the bar on frame 100, while staying visible.
 */
#include "makeover/sprite311.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker3, ZoneAct::StopBar};
constexpr ZoneFrame kTable[] = {{100, kActs}};
}  // namespace

sprite311::sprite311(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
