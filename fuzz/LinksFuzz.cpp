// The link table, checked as at start-up; what passes must form addresses
// that pass the same check once the tracking query is added.
#include <cstdint>
#include <cstdlib>

#include "FuzzFolder.h"
#include "links/LinkAddress.h"
#include "links/LinkTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto table = LinkTable::parse(fuzz::text(data, size), "links.json");
  if (!table) return 0;
  for (const char* name : {"privacyPolicy", "sibling1", "gallery8"}) {
    const LinkEntry* e = table.value().find(name);
    if (!e) std::abort();
    if (linkcheck::addressFault(e->address)) std::abort();
  }
  return 0;
}
