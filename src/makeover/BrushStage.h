#pragma once

#include <vector>

#include "runtime/ClassRegistry.h"
#include "runtime/Clip.h"

// `mcCheese` paints its own zones on stages 4 and 5; the three copy variants
// share the other form.
enum class BrushForm { Original, Copy };

// Sets up brush stage `stage` (3..7) of a makeover clip that has just
// entered that frame: hides and shows what the stage starts with and arms
// the pan. The stage then runs in its own handlers and ends by sending the
// clip to frame stage + 1, 1000 ms after the progress bar reaches the
// stage's threshold.
void startBrushStage(rt::Clip& clip, int stage, BrushForm form);

// The elements the five brush stages address on frames 3..7, for the
// makeover clip's library check: bar, markers, pans, brushes with their
// tips, and the zones each stage examines with the frame count its check
// frames need.
std::vector<rt::ElementRequirement> brushStageElements(BrushForm form);
