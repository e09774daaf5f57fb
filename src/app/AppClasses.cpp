/*
 * Adds Main, with its list of child elements, and Intro_2 to the caller's registry, then requires
 * the sound that Config::BGMUSIC1 names.
 */
#include "app/AppClasses.h"

#include "app/Config.h"
#include "app/Intro_2.h"
#include "app/Main.h"
#include "runtime/ClassRegistry.h"

void registerAppClasses(rt::ClassRegistry& registry) {
  registry.add<Main>("Main", 3, 0,
                     {{"intro_2", {1}, rt::ElementKind::Clip, 340},
                      {"container", {3}, rt::ElementKind::Clip},
                      {"songs_btn", {3}, rt::ElementKind::Clip, 2}});
  registry.add<Intro_2>("Intro_2", 340);
  registry.requireSound(Config::BGMUSIC1);
}
