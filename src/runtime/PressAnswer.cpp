/*
 * Picks the sound and the observer call that answer a press or a release. Each before call stores
 * what its after call reads, so the pair has to wrap the dispatch: the player's effect count is
 * taken first, and a different count afterwards means the game has already sounded something
 * itself. A press on a toggle is remembered until the release, which then plays the sound the
 * press left out.
 */
#include "runtime/PressAnswer.h"

#include <algorithm>

#include "runtime/Clip.h"
#include "runtime/DisplayObject.h"
#include "runtime/Runtime.h"

namespace rt {

bool PressAnswer::isControl(const DisplayObject* target) {
  for (const DisplayObject* n = target; n; n = n->parent())
    if (n->showsHand() || n->hasEventListener(EventType::Press) || n->hasEventListener(EventType::Release) ||
        n->hasEventListener(EventType::Click))
      return true;
  return false;
}

bool PressAnswer::isToggle(const DisplayObject* target) const {
  const auto& toggles = runtime_.library().toggles();
  for (const DisplayObject* n = target; n; n = n->parent())
    if (std::find(toggles.begin(), toggles.end(), n->symbolName()) != toggles.end()) return true;
  return false;
}

void PressAnswer::markSounds() {
  if (const FrameSoundPlayer* effects = runtime_.effects()) askedBefore_ = effects->effectsAsked();
}

// With no player this is false, and the play() that follows ends in startFrameSound(), which does
// nothing then.
bool PressAnswer::sounded() const {
  const FrameSoundPlayer* effects = runtime_.effects();
  return effects && effects->effectsAsked() != askedBefore_;
}

void PressAnswer::play(const std::string& sound) {
  if (!sounded() && !sound.empty()) runtime_.startFrameSound(sound);
}

void PressAnswer::beforePress(DisplayObject* target) {
  // Judged before the dispatch, while the target and its listeners are still as the press found
  // them.
  control_ = isControl(target);
  toggle_ = control_ && isToggle(target);
  markSounds();
}

void PressAnswer::afterPress(Point at) {
  if (!control_) return;
  control_ = false;
  if (const auto& observer = runtime_.services().observer) observer->answered(at, AnswerKind::Press);
  if (!toggle_) play(runtime_.library().pressSound());
}

void PressAnswer::beforeRelease(DisplayObject* dragging) {
  dropping_ = dragging != nullptr;
  markSounds();
}

void PressAnswer::afterRelease(Point at) {
  // The count is not marked again between the toggle's answer and the drop's, so a toggle sound
  // that raises it keeps the drop sound quiet.
  if (toggle_) {
    toggle_ = false;
    play(runtime_.library().pressSound());
  }
  // Only a drag that the release ended is a thing let go.
  const bool dropped = dropping_ && !runtime_.dragging();
  dropping_ = false;
  if (!dropped) return;
  if (const auto& observer = runtime_.services().observer) observer->answered(at, AnswerKind::Drop);
  play(runtime_.library().dropSound());
}

}  // namespace rt
