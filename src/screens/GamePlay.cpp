/*
 * Shows four model panels and a back button and turns a click on one of them into a loadScreen
 * call. The constructor makes both handlers before it adds the frame 1 script, because that script
 * runs GameLevel_1, which hands them to the controls. Each handler then tells the controls apart
 * by instance name.
 */
#include "screens/GamePlay.h"

#include "app/Config.h"
#include "app/Main.h"
#include "runtime/Runtime.h"

namespace {
// Paired by index with kModelScreens: "Panle_mc3" is entry 2 and loads PLAYER_MASK_3, so both
// arrays must keep the same order and length.
constexpr const char* kPanels[] = {"Panle_mc1", "Panle_mc2", "Panle_mc3", "Panle_mc4"};
constexpr const char* kModelScreens[] = {Config::PLAYER_MASK_1, Config::PLAYER_MASK_2, Config::PLAYER_MASK_3,
                                         Config::PLAYER_MASK_4};
}  // namespace

GamePlay::GamePlay(const rt::ClipInit& init) : Clip(init) {
  onMovePanle_ = rt::makeHandler([this](rt::Event& e) { onMovePanle(e); });
  oNext_ = rt::makeHandler([this](rt::Event& e) { oNext(e); });
  addFrameScript(1, [this] {
    stop();
    runtime().trace("Level 1 tracing...");
    GameLevel_1();
  });
  gotoAndStop(1);
}

void GamePlay::GameLevel_1() {
  for (const char* name : kPanels) {
    auto panel = element<rt::Clip>(name);
    panel->addEventListener(rt::EventType::Click, onMovePanle_);
    panel->setButtonMode(true);
  }
  auto back = element<rt::Clip>("Back_btn");
  back->setButtonMode(true);
  back->addEventListener(rt::EventType::Click, oNext_);
}

// A name that is not in kPanels falls out of the loop and loads nothing.
void GamePlay::onMovePanle(rt::Event& e) {
  const std::string& name = e.currentTarget->name();
  for (size_t i = 0; i < std::size(kPanels); ++i) {
    if (name == kPanels[i]) {
      Main::getInstance().loadScreen(kModelScreens[i]);
      return;
    }
  }
}

void GamePlay::oNext(rt::Event& e) {
  if (e.currentTarget->name() == "Back_btn") Main::getInstance().loadScreen(Config::SPLASH_SCREEN);
}
