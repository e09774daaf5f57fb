/*
 * Builds the game's class registry and the options its library is loaded with. loadGame hands the
 * library loader the options from gameLoadOptions, which carry prepareGame as a hook; that hook
 * reads the link table and attaches it to the library.
 */
#include "main/Game.h"

#include "app/AppClasses.h"
#include "links/LinkClasses.h"
#include "links/LinkTable.h"
#include "makeover/MakeoverClasses.h"
#include "screens/ScreenClasses.h"

rt::ClassRegistry gameClasses() {
  rt::ClassRegistry registry;
  registerAppClasses(registry);
  registerScreenClasses(registry);
  registerLinkClasses(registry);
  registerMakeoverClasses(registry);
  // prepareGame tests for this same name, so the two must change together.
  registry.setGameRootClass("Main");
  return registry;
}

rt::Result<void> prepareGame(rt::Library& library) {
  const rt::ClipSymbol* root = library.findClip(library.rootSymbol());
  // A missing root symbol also counts as success here, with no table attached.
  if (!root || root->cls != "Main") return {};  // not the game: a demonstration library has no links
  auto it = library.configs().find("links");
  if (it == library.configs().end())
    return rt::Error{library.directory() + "/library.json: no \"links\" file under \"configs\""};
  auto table = LinkTable::load(it->second);
  if (!table) return rt::Error{table.error()};
  // Reached only when the table loaded without a fault, so a refused file attaches nothing.
  library.attach(std::make_shared<const LinkTable>(std::move(table.value())));
  return {};
}

rt::Result<void> checkDomain(std::string_view domain) { return LinkTable::checkDomain(domain); }

std::vector<std::string> systemFontFolders() { return {MAKEOVER_FONT_FOLDERS}; }

rt::LoadOptions gameLoadOptions(std::vector<std::string> fontFolders, std::optional<unsigned> parseThreads) {
  rt::LoadOptions options;
  options.fontFolders = std::move(fontFolders);
  // No value and 0 are different requests: the browser build passes 0 because it has no threads.
  options.parseThreads = parseThreads;
  options.prepare = prepareGame;
  return options;
}

rt::Result<std::shared_ptr<const rt::Library>> loadGame(const std::string& dir, const rt::ClassRegistry& classes,
                                                        std::vector<std::string> fontFolders,
                                                        std::optional<unsigned> parseThreads) {
  return rt::Library::load(dir, classes, gameLoadOptions(std::move(fontFolders), parseThreads));
}
