/*
 * Shows the parent's marker `mcsp1` on six frames, from 84 up to the last, 150.
 */
#include "makeover/Symbol24.h"

namespace {
constexpr ZoneAct kActs[] = {ZoneAct::ShowMarker1};
constexpr ZoneFrame kTable[] = {{84, kActs}, {104, kActs}, {124, kActs}, {133, kActs}, {149, kActs}, {150, kActs}};
}  // namespace

Symbol24::Symbol24(const rt::ClipInit& init) : ZoneClip(init, kTable) {}
