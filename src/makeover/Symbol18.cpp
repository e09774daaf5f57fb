/*
 * Shows the parent's marker `mcsp3` when the zone reaches frame 100 or 101.
 */
#include "makeover/Symbol18.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker3};
constexpr ZoneFrame kTable[] = {{100, kActs}, {101, kActs}};
}  // namespace

Symbol18::Symbol18(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
