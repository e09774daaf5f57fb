/*
 * Declares the registration call, forward declaring the registry it takes by reference.
 */
#pragma once

namespace rt {
class ClassRegistry;
}

void registerAppClasses(rt::ClassRegistry& registry);
