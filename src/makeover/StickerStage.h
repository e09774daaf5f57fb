#pragma once

#include "runtime/ClassRegistry.h"
#include "runtime/Clip.h"

// Sets up the sticker stage on a makeover clip that has just entered frame
// 9: `Next_btn` leads to frame 10; five tool buttons, a canvas and a palette
// of twenty decoration items are added on top of the clip and stay there,
// working, for as long as the clip lives.
//
// A press on a placed item writes "e.currentTarget" followed by the item's
// text form "[object SYMBOL NAME]", e.g. "e.currentTarget[object b_mc7 0]".
// A release on one writes the pointer's stage position, cut to whole
// pixels and taken into the canvas's coordinates, as "X Y".
void startStickerStage(rt::Clip& clip);

// What the sticker stage needs of the library: the symbols it creates by
// name, and `Next_btn` on frame 9 of the makeover clip.
void requireStickerSymbols(rt::ClassRegistry& registry);
rt::ElementRequirement stickerStageElement();
