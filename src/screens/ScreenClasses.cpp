/*
 * Registers the three menu screen classes together with the named elements each one expects, then
 * requires a clip symbol for every one of those screens.
 */
#include "screens/ScreenClasses.h"

#include "app/Config.h"
#include "runtime/ClassRegistry.h"
#include "screens/GamePlay.h"
#include "screens/HelpScreen.h"
#include "screens/SplashScreen.h"

void registerScreenClasses(rt::ClassRegistry& registry) {
  using rt::ElementKind;
  // The kinds follow the lookups in the SplashScreen constructor: playBtn and help_btn are fetched
  // as rt::Button, privacy_policy as rt::Clip. Rename or retype an element in both places.
  registry.add<SplashScreen>("SplashScreen", 1, 0,
                             {{"playBtn", {1}, ElementKind::Button},
                              {"help_btn", {1}, ElementKind::Button},
                              {"privacy_policy", {1}, ElementKind::Clip},
                              {"Morebtn", {1}, ElementKind::Button}});
  registry.add<HelpScreen>("HelpScreen", 1, 0, {{"help_btn", {1}, ElementKind::Button}});
  // Back_btn is a Clip here, unlike the other screens' buttons, since GameLevel_1 fetches it as
  // rt::Clip and sets button mode itself.
  registry.add<GamePlay>("GamePlay", 1, 0,
                         {{"Panle_mc1", {1}, ElementKind::Clip},
                          {"Panle_mc2", {1}, ElementKind::Clip},
                          {"Panle_mc3", {1}, ElementKind::Clip},
                          {"Panle_mc4", {1}, ElementKind::Clip},
                          {"Back_btn", {1}, ElementKind::Clip}});
  for (const char* s : {Config::SPLASH_SCREEN, Config::HELP_SCREEN, Config::GAME_PLAY})
    registry.requireSymbol(s, rt::SymbolKind::Clip, s);
}
