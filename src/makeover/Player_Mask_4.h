#pragma once

#include "makeover/ModelScreen.h"

// Model screen 4: all behaviour is the model screen's; the asset library
// decides which model and which makeover clip variant it shows.
class Player_Mask_4 final : public ModelScreen {
 public:
  using ModelScreen::ModelScreen;
};
