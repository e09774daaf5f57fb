#pragma once

#include <memory>

#include "runtime/DisplayObject.h"
#include "runtime/Geometry.h"

// A placed item let go where part of it lies outside an area (the part of
// the stage the saved picture shows) glides back until all of it is inside
// (or, if it is larger than the area, until it is centred on it), so the
// saved picture, which measures everything on the makeover clip, keeps its
// size and shows the whole item. The glide runs
// on the game's ticks, so it is the same in every front end and in the
// harness; a drag, or another glide, that moves the item meanwhile ends it.
class StickerReturn : public std::enable_shared_from_this<StickerReturn> {
 public:
  static constexpr double kGlideMs = 200;

  // Starts the glide of `item` back into `stage`, an area in stage
  // coordinates; nothing when it lies inside already.
  static void start(const rt::DisplayObjectPtr& item, const rt::Rect& stage);

  // How far an item with these stage bounds must move to lie inside the
  // stage, in stage coordinates.
  static rt::Point shiftInto(const rt::Rect& bounds, const rt::Rect& stage);

  StickerReturn(const rt::DisplayObjectPtr& item, rt::Point to);

 private:
  void step();
  void finish();

  std::weak_ptr<rt::DisplayObject> item_;
  // Weak: the item holds the handler, and the handler this glide.
  std::weak_ptr<const rt::Handler> onTick_;
  rt::Point from_, to_, last_;
  double startMs_;
};
