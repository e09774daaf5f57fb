/*
 * Registers the two link clips with the element each needs on frame 1, and asks for a "links"
 * config.
 */
#include "links/LinkClasses.h"

#include "links/Your_Logo_smllcopy.h"
#include "links/btn_more.h"
#include "runtime/ClassRegistry.h"

void registerLinkClasses(rt::ClassRegistry& registry) {
  registry.add<Your_Logo_smllcopy>("Your_Logo_smllcopy", 1, 0, {{"logo_area", {1}, rt::ElementKind::Clip}});
  registry.add<btn_more>("btn_more", 2, 2, {{"area_intro_more", {1}, rt::ElementKind::Clip}});
  registry.requireConfig("links");
}
