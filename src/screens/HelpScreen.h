#pragma once

#include "runtime/Clip.h"

// The how-to screen; its one control leads on to the model selection.
class HelpScreen : public rt::Clip {
 public:
  explicit HelpScreen(const rt::ClipInit& init);

 private:
  void OnHelp(rt::Event& e);
  rt::HandlerPtr onHelp_;
};
