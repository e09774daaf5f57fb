#include "makeover/StickerReturn.h"

#include <algorithm>

#include "runtime/Clip.h"
#include "runtime/Runtime.h"

namespace {

double shiftAxis(double low, double high, double stageLow, double stageHigh) {
  if (high - low > stageHigh - stageLow) return (stageLow + stageHigh) / 2 - (low + high) / 2;
  if (low < stageLow) return stageLow - low;
  if (high > stageHigh) return stageHigh - high;
  return 0;
}

// Quick at first and settling gently, as a thing let go springs back.
double easeOut(double t) {
  const double u = 1 - std::clamp(t, 0.0, 1.0);
  return 1 - u * u * u;
}

}  // namespace

rt::Point StickerReturn::shiftInto(const rt::Rect& bounds, const rt::Rect& stage) {
  if (bounds.empty()) return {};
  return {shiftAxis(bounds.left, bounds.right, stage.left, stage.right),
          shiftAxis(bounds.top, bounds.bottom, stage.top, stage.bottom)};
}

void StickerReturn::start(const rt::DisplayObjectPtr& item, const rt::Rect& stage) {
  if (!item) return;
  const rt::Point shift = shiftInto(item->stageBounds(), stage);
  if (shift.x == 0 && shift.y == 0) return;
  // The shift is taken on the stage and made in the parent's coordinates,
  // where the item's position lives.
  rt::Point to{item->x() + shift.x, item->y() + shift.y};
  if (const rt::Clip* parent = item->parent()) {
    const rt::Point origin = parent->localToGlobal({item->x(), item->y()});
    to = parent->globalToLocal({origin.x + shift.x, origin.y + shift.y});
  }
  auto glide = std::make_shared<StickerReturn>(item, to);
  // The item holds its handler and the handler the glide, which holds both
  // weakly: a removed item takes its glide with it.
  auto onTick = rt::makeHandler([glide](rt::Event&) { glide->step(); });
  glide->onTick_ = onTick;
  item->addEventListener(rt::EventType::Tick, onTick);
}

StickerReturn::StickerReturn(const rt::DisplayObjectPtr& item, rt::Point to)
    : item_(item), from_{item->x(), item->y()}, to_(to), last_(from_), startMs_(item->runtime().now()) {}

void StickerReturn::step() {
  auto item = item_.lock();
  if (!item) return;
  const rt::Point at{item->x(), item->y()};
  if (!(at == last_) || item->runtime().dragging() == item.get()) {
    finish();
    return;
  }
  const double t = (item->runtime().now() - startMs_) / kGlideMs;
  if (t >= 1) {
    item->setPosition(to_);
    finish();
    return;
  }
  const double k = easeOut(t);
  last_ = {from_.x + (to_.x - from_.x) * k, from_.y + (to_.y - from_.y) * k};
  item->setPosition(last_);
}

void StickerReturn::finish() {
  // Detaching drops the last hold on this glide: keep it alive to the end.
  auto self = shared_from_this();
  auto item = item_.lock();
  if (auto onTick = onTick_.lock(); item && onTick) item->removeEventListener(rt::EventType::Tick, onTick);
}
