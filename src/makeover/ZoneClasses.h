#pragma once

#include "runtime/ClassRegistry.h"

// The eleven zone clip classes, each with the exact frame count that its
// frame table is written for.
void registerZoneClasses(rt::ClassRegistry& registry);
