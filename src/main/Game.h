#pragma once

#include <memory>

#include "runtime/ClassRegistry.h"
#include "runtime/Library.h"
#include "runtime/Result.h"

// Every class of the game, with what each needs of the library.
rt::ClassRegistry gameClasses();
// What the game reads beside the library (the link table); a fault stops start-up.
rt::Result<void> prepareGame(const rt::Library& library);
