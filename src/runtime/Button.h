#pragma once

#include "runtime/DisplayObject.h"
#include "runtime/Symbol.h"

namespace rt {

// A ready-made button: its look follows the pointer (normal, hover,
// pressed), its hit look decides where it takes the pointer, and it shows
// the hand cursor by itself. It is one target: its looks are never targets.
class Button : public DisplayObject {
 public:
  enum class State { Up, Over, Down };
  Button(Runtime* runtime, DisplayObjectPtr up, DisplayObjectPtr over, DisplayObjectPtr down, DisplayObjectPtr hit);

  State state() const { return state_; }
  // The look the button shows in its current state.
  const DisplayObject& look() const;
  // Changing to a look starts the sound the library puts on it.
  void setState(State s);
  void setSounds(ButtonSounds sounds) { sounds_ = std::move(sounds); }
  bool showsHand() const override { return true; }
  Rect contentBounds() const override;
  bool hitArt(Point local) const override;
  DisplayObject* hitTarget(Point local) override;
  void paint(Painter& painter) const override;

 private:
  DisplayObjectPtr up_, over_, down_, hit_;
  State state_ = State::Up;
  ButtonSounds sounds_;
};

}  // namespace rt
