/*
 * Pairs the sixteen-tap chain with the original brush form.
 */
#pragma once

#include "makeover/MakeoverClip.h"

class mcCheese final : public MakeoverClip {
 public:
  explicit mcCheese(const rt::ClipInit& init) : MakeoverClip(init, TapForm::Sixteen, BrushForm::Original) {}
};
