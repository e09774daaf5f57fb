// The manifest, library.json, over a small fixed set of symbols.
#include <cstdint>
#include <filesystem>

#include "FuzzFolder.h"
#include "main/Game.h"
#include "runtime/Library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const rt::ClassRegistry classes = gameClasses();
  // The static initialiser copies the two fixture files once per process; only the manifest
  // changes between inputs.
  static const bool ready = [] {
    std::filesystem::copy_file(MAKEOVER_FIXTURES "/demo/demo.json", fuzz::scratch() / "demo.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(MAKEOVER_FIXTURES "/harness/sounds/Chime.wav", fuzz::scratch() / "Chime.wav",
                               std::filesystem::copy_options::overwrite_existing);
    return true;
  }();
  (void)ready;
  // Truncates the previous input's manifest, so nothing of it remains.
  fuzz::write(fuzz::scratch() / "library.json", fuzz::text(data, size));
  // Either outcome is fine, as a refused manifest is a normal result; the target looks for
  // crashes.
  auto lib = loadGame(fuzz::scratch().string(), classes);
  (void)lib;
  return 0;
}
