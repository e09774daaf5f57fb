#pragma once

#include "runtime/ClassRegistry.h"

// The model screens, the post-save dialog, the four makeover clip variants
// and the zone clips, with what each needs of the library.
void registerMakeoverClasses(rt::ClassRegistry& registry);
// The zone clips alone, part of the above.
void registerZoneClasses(rt::ClassRegistry& registry);
