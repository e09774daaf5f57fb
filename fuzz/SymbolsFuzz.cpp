// A symbol file, loaded, checked and, when it passes, built and run for a
// few ticks, with its first symbol as the root.
#include <cstdint>

#include "SymbolLibrary.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const rt::ClassRegistry none;
  auto lib = fuzz::loadSymbolFile(fuzz::text(data, size), 64, 48, {{"regular", "Comfortaa-Regular.ttf"}}, none);
  if (!lib) return 0;
  rt::Runtime runtime(lib.value(), none, rt::Services{});
  runtime.start();
  for (int i = 0; i < 3; ++i) runtime.advance(runtime.nextTickTime());
  return 0;
}
