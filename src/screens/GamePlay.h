/*
 * A clip whose panels and back button each lead to another screen.
 */
#pragma once

#include "runtime/Clip.h"

// The model selection.
class GamePlay : public rt::Clip {
 public:
  explicit GamePlay(const rt::ClipInit& init);
  void GameLevel_1();

 private:
  void onMovePanle(rt::Event& e);
  void oNext(rt::Event& e);
  // One handler object serves all four panels.
  rt::HandlerPtr onMovePanle_, oNext_;
};
