/*
 * Declares the registration call for the menu screens; a reference parameter needs only the
 * forward declaration.
 */
#pragma once

namespace rt {
class ClassRegistry;
}

void registerScreenClasses(rt::ClassRegistry& registry);
