/*
 * A clip with one click handler for play and help and another for the privacy link.
 */
#pragma once

#include "runtime/Clip.h"

// The title screen.
class SplashScreen : public rt::Clip {
 public:
  explicit SplashScreen(const rt::ClipInit& init);

 private:
  void OnCarGame(rt::Event& e);
  void privacy_policy_fun(rt::Event& e);
  rt::HandlerPtr onCarGame_, privacyPolicy_;
};
