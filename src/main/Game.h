#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassRegistry.h"
#include "runtime/Library.h"
#include "runtime/Result.h"

// Every class of the game, with what each needs of the library.
rt::ClassRegistry gameClasses();
// What the game reads beside the library (the link table), attached to it;
// a fault stops start-up.
rt::Result<void> prepareGame(rt::Library& library);
// Whether the front end's domain string may go into the tracking query.
rt::Result<void> checkDomain(std::string_view domain);
// Where this system keeps the fonts the bundled library names, as the build
// was told; a library's own fonts folder is looked in first.
std::vector<std::string> systemFontFolders();
// How the game loads a library (see loadGame), for a front end that loads
// it a piece at a time (rt::LibraryLoader).
rt::LoadOptions gameLoadOptions(std::vector<std::string> fontFolders, std::optional<unsigned> parseThreads);
// Loads and checks a library against `classes`, then prepares the game for
// it. `classes` must outlive every runtime made from the library;
// `parseThreads` as rt::LoadOptions has it.
rt::Result<std::shared_ptr<const rt::Library>> loadGame(const std::string& dir, const rt::ClassRegistry& classes,
                                                        std::vector<std::string> fontFolders = systemFontFolders(),
                                                        std::optional<unsigned> parseThreads = std::nullopt);
