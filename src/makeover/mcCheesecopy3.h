/*
 * Pairs the seventeen-tap chain with the copy brush form, like mcCheesecopy.
 */
#pragma once

#include "makeover/MakeoverClip.h"

class mcCheesecopy3 final : public MakeoverClip {
 public:
  explicit mcCheesecopy3(const rt::ClipInit& init) : MakeoverClip(init, TapForm::Seventeen, BrushForm::Copy) {}
};
