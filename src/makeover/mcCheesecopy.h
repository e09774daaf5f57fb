/*
 * Pairs the seventeen-tap chain with the copy brush form.
 */
#pragma once

#include "makeover/MakeoverClip.h"

class mcCheesecopy final : public MakeoverClip {
 public:
  explicit mcCheesecopy(const rt::ClipInit& init) : MakeoverClip(init, TapForm::Seventeen, BrushForm::Copy) {}
};
