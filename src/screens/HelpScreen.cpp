/*
 * Wires a click on help_btn to loading the GAME_PLAY screen; the constructor looks the button up
 * at once, so the element has to exist by then.
 */
#include "screens/HelpScreen.h"

#include "app/Config.h"
#include "app/Main.h"
#include "runtime/Button.h"

HelpScreen::HelpScreen(const rt::ClipInit& init) : Clip(init) {
  onHelp_ = rt::makeHandler([this](rt::Event& e) { OnHelp(e); });
  element<rt::Button>("help_btn")->addEventListener(rt::EventType::Click, onHelp_);
}

void HelpScreen::OnHelp(rt::Event&) { Main::getInstance().loadScreen(Config::GAME_PLAY); }
