#pragma once

#include <span>

#include "runtime/Clip.h"

// What a zone clip's frame may do to itself and to the makeover clip it
// stands on, beyond the stop that every one of its frames begins with.
enum class ZoneAct { HideSelf, ShowMarker1, ShowMarker2, ShowMarker3, StopBar, SendBarTo300 };

// One frame that does more than stop, with its acts in the order they run.
struct ZoneFrame {
  int frame;
  std::span<const ZoneAct> acts;
};

// A paint zone of a brush stage. Every frame stops the clip, so a zone
// advances exactly one frame per tick before which someone asked it to
// play; that is what lets the brush paint it at the pointer's pace.
// The listed frames then act on the parent's markers `mcsp1`..`mcsp3` and
// its progress bar `bar`.
class ZoneClip : public rt::Clip {
 public:
  ZoneClip(const rt::ClipInit& init, std::span<const ZoneFrame> table);

 private:
  void run(ZoneAct act);
};
