/*
 * Declares the step that adds the link clips to a class registry.
 */
#pragma once

namespace rt {
class ClassRegistry;
}

void registerLinkClasses(rt::ClassRegistry& registry);
