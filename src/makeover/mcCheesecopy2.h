/*
 * Pairs the sixteen-tap chain with the copy brush form.
 */
#pragma once

#include "makeover/MakeoverClip.h"

class mcCheesecopy2 final : public MakeoverClip {
 public:
  explicit mcCheesecopy2(const rt::ClipInit& init) : MakeoverClip(init, TapForm::Sixteen, BrushForm::Copy) {}
};
