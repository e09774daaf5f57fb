/*
 * Registers the zone clip classes under their own names, through one helper that reads the frame
 * count from the class itself.
 */
#include "makeover/ZoneClasses.h"

#include "makeover/Symbol18.h"
#include "makeover/Symbol2.h"
#include "makeover/Symbol23.h"
#include "makeover/Symbol24.h"
#include "makeover/Symbol25.h"
#include "makeover/Symbol28.h"
#include "makeover/Symbol3.h"
#include "makeover/Symbol7.h"
#include "makeover/Symbol8.h"
#include "makeover/sprite309.h"
#include "makeover/sprite311.h"

namespace {
template <class T>
void addZone(rt::ClassRegistry& registry, const char* name) {
  // `kFrames` fills both frame arguments, pinning the class to one exact count, because its table
  // addresses frames by number. Symbol23, for example, passes 164 twice.
  registry.add<T>(name, T::kFrames, T::kFrames);
}
}  // namespace

void registerZoneClasses(rt::ClassRegistry& registry) {
  addZone<Symbol2>(registry, "Symbol2");
  addZone<Symbol3>(registry, "Symbol3");
  addZone<Symbol7>(registry, "Symbol7");
  addZone<Symbol8>(registry, "Symbol8");
  addZone<Symbol18>(registry, "Symbol18");
  addZone<Symbol23>(registry, "Symbol23");
  addZone<Symbol24>(registry, "Symbol24");
  addZone<Symbol25>(registry, "Symbol25");
  addZone<Symbol28>(registry, "Symbol28");
  addZone<sprite309>(registry, "sprite309");
  addZone<sprite311>(registry, "sprite311");
}
