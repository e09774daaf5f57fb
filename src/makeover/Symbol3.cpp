/*
 * Shows the parent's marker `mcsp1` on frame 84 and again on 100 and 101.
 */
#include "makeover/Symbol3.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker1};
constexpr ZoneFrame kTable[] = {{84, kActs}, {100, kActs}, {101, kActs}};
}  // namespace

Symbol3::Symbol3(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
