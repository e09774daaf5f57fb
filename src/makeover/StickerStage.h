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

// Where decoration item i of the palette (counted from 0, b_mc1 first) and
// tool button i (0 grow, 1 shrink, 2 turn, 3 turn back, 4 hide) stand, in
// the makeover clip's coordinates. The palette is three columns of 48 px
// rooms, read row by row, its last row of two centred; the tools are one row
// of 48 px buttons under the face. The art draws the palette's wells and the
// tools' icons at these places.
rt::Point palettePlace(int i);
rt::Point toolPlace(int i);

// What the sticker stage needs of the library: the symbols it creates by
// name, and `Next_btn` on frame 9 of the makeover clip.
void requireStickerSymbols(rt::ClassRegistry& registry);
rt::ElementRequirement stickerStageElement();
