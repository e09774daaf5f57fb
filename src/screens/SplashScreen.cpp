/*
 * Routes clicks on the title screen. Play and help share one handler, which picks the next screen
 * from the clicked control's name, while the privacy control goes to openLink. The handlers are
 * made first because addEventListener takes them.
 */
#include "screens/SplashScreen.h"

#include "app/Config.h"
#include "app/Main.h"
#include "links/LinkTable.h"
#include "runtime/Button.h"

SplashScreen::SplashScreen(const rt::ClipInit& init) : Clip(init) {
  onCarGame_ = rt::makeHandler([this](rt::Event& e) { OnCarGame(e); });
  privacyPolicy_ = rt::makeHandler([this](rt::Event& e) { privacy_policy_fun(e); });
  element<rt::Button>("playBtn")->addEventListener(rt::EventType::Click, onCarGame_);
  element<rt::Button>("help_btn")->addEventListener(rt::EventType::Click, onCarGame_);
  element<rt::Clip>("privacy_policy")->addEventListener(rt::EventType::Click, privacyPolicy_);
}

// "playBtn" goes straight to the model selection, "help_btn" to the help screen, which leads there
// too; other names do nothing.
void SplashScreen::OnCarGame(rt::Event& e) {
  const std::string& name = e.currentTarget->name();
  if (name == "playBtn") {
    Main::getInstance().loadScreen(Config::GAME_PLAY);
  } else if (name == "help_btn") {
    Main::getInstance().loadScreen(Config::HELP_SCREEN);
  }
}

void SplashScreen::privacy_policy_fun(rt::Event&) { openLink(runtime(), "privacyPolicy"); }
