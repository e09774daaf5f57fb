#include "makeover/ZoneClip.h"

ZoneClip::ZoneClip(const rt::ClipInit& init, std::span<const ZoneFrame> table) : rt::Clip(init) {
  for (int f = 1; f <= totalFrames(); ++f) {
    std::span<const ZoneAct> acts;
    for (const ZoneFrame& row : table)
      if (row.frame == f) acts = row.acts;
    addFrameScript(f, [this, acts] {
      stop();
      for (ZoneAct act : acts) run(act);
    });
  }
}

void ZoneClip::run(ZoneAct act) {
  if (act == ZoneAct::HideSelf) {
    setVisible(false);
    return;
  }
  // A zone built on its own (not yet placed) has no makeover clip to act on;
  // its frame 1, the only frame it shows then, never acts on one.
  rt::Clip* host = parent();
  if (!host) return;
  auto marker = [host](const char* name) {
    if (auto m = host->findElement<rt::DisplayObject>(name)) m->setVisible(true);
  };
  auto bar = host->findElement<rt::Clip>("bar");
  switch (act) {
    case ZoneAct::ShowMarker1:
      marker("mcsp1");
      break;
    case ZoneAct::ShowMarker2:
      marker("mcsp2");
      break;
    case ZoneAct::ShowMarker3:
      marker("mcsp3");
      break;
    case ZoneAct::StopBar:
      if (bar) bar->stop();
      break;
    case ZoneAct::SendBarTo300:
      if (bar) bar->gotoAndStop(300);
      break;
    case ZoneAct::HideSelf:
      break;
  }
}
