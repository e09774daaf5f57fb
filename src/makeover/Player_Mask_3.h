#pragma once

#include "makeover/ModelScreen.h"

// Model screen 3: all behaviour is the model screen's; the asset library
// decides which model and which makeover clip variant it shows.
class Player_Mask_3 final : public ModelScreen {
 public:
  using ModelScreen::ModelScreen;
};
