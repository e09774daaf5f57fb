/*
 * Shows the parent's marker `mcsp2` on frame 84 and again on 99 to 101.
 */
#include "makeover/Symbol2.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker2};
constexpr ZoneFrame kTable[] = {{84, kActs}, {99, kActs}, {100, kActs}, {101, kActs}};
}  // namespace

Symbol2::Symbol2(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
