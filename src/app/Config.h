#pragma once

// The screen registry: each value is at once a library symbol name and the
// name of the class that symbol runs.
struct Config {
  static constexpr const char* SPLASH_SCREEN = "SplashScreen";
  static constexpr const char* HELP_SCREEN = "HelpScreen";
  static constexpr const char* GAME_PLAY = "GamePlay";
  static constexpr const char* PLAYER_MASK_1 = "Player_Mask_1";
  static constexpr const char* PLAYER_MASK_2 = "Player_Mask_2";
  static constexpr const char* PLAYER_MASK_3 = "Player_Mask_3";
  static constexpr const char* PLAYER_MASK_4 = "Player_Mask_4";
  static constexpr const char* BGMUSIC1 = "BgMusic";
};
