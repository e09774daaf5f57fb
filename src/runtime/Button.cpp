/*
 * Keeps one state and picks from it the look to paint, falling back to the up look where another
 * is absent, so the up look must exist. Painting follows the state, while bounds and hit tests do
 * not depend on it.
 */
#include "runtime/Button.h"

#include "runtime/Painter.h"
#include "runtime/Runtime.h"

namespace rt {

Button::Button(Runtime* runtime, DisplayObjectPtr up, DisplayObjectPtr over, DisplayObjectPtr down,
               DisplayObjectPtr hit)
    : DisplayObject(runtime),
      up_(std::move(up)),
      over_(std::move(over)),
      down_(std::move(down)),
      hit_(std::move(hit)) {}

void Button::setState(State s) {
  // Setting the state it already has starts no sound again.
  if (s == state_) return;
  state_ = s;
  const std::string& sound = s == State::Down ? sounds_.down : s == State::Over ? sounds_.over : sounds_.up;
  if (!sound.empty()) runtime().startFrameSound(sound);
}

const DisplayObject& Button::look() const {
  switch (state_) {
    case State::Over:
      return over_ ? *over_ : *up_;
    case State::Down:
      return down_ ? *down_ : *up_;
    case State::Up:
      break;
  }
  return *up_;
}

Rect Button::contentBounds() const {
  // Joins the looks that can be shown, whatever the state; the hit look adds nothing.
  Rect r = up_->contentBounds();
  if (over_) r.include(over_->contentBounds());
  if (down_) r.include(down_->contentBounds());
  return r;
}

bool Button::hitArt(Point local) const {
  const DisplayObject& h = hit_ ? *hit_ : *up_;
  return h.hitArt(local);
}

DisplayObject* Button::hitTarget(Point local) { return visible() && hitArt(local) ? this : nullptr; }

void Button::paint(Painter& painter) const { look().paint(painter); }

}  // namespace rt
