#pragma once

#include <cstdint>
#include <string>

#include "runtime/Geometry.h"

namespace rt {

class DisplayObject;
class Runtime;

// Every press on a control is answered at once, whatever the game does with
// it: the front end shows a look where the finger landed and, unless the
// press sounded something of its own (a button's down look, a sticker
// popping out of the palette), the library's press sound plays. A dragged
// thing let go is answered the same way with the drop sound. A control is
// what shows the hand or listens for presses, releases or clicks.
//
// Answers are sounds like the frames' ones, so they keep quiet while the
// music is off. A toggle (the library names them) sounds after its click
// instead: what it switched decides whether it is heard, so the music
// toggle answers when it turns the music on and keeps quiet turning it off.
class PressAnswer {
 public:
  explicit PressAnswer(Runtime& runtime) : runtime_(runtime) {}

  // Around the dispatch of a press on `target`.
  void beforePress(DisplayObject* target);
  void afterPress(Point at);
  // Around the dispatch of a release (and its click); `dragging` is what
  // followed the pointer until then.
  void beforeRelease(DisplayObject* dragging);
  void afterRelease(Point at);

  // Whether a press on `target` lands on a control, and on a toggle.
  static bool isControl(const DisplayObject* target);
  bool isToggle(const DisplayObject* target) const;

 private:
  bool sounded() const;
  void markSounds();
  void play(const std::string& sound);

  Runtime& runtime_;
  bool control_ = false;
  bool toggle_ = false;  // the press that is down is on a toggle
  bool dropping_ = false;
  std::uint64_t askedBefore_ = 0;
};

}  // namespace rt
