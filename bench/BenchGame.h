#pragma once

// What the game benchmarks share: the bundled game loaded once, and a fresh
// runtime taken from start-up to a model screen's makeover clip.

#include <cstdio>
#include <memory>
#include <string>

#include "app/Main.h"
#include "main/Game.h"
#include "runtime/Runtime.h"

namespace bench {

// The library, or nullptr after printing why it cannot be loaded.
inline std::shared_ptr<const rt::Library> loadBundledGame(const std::string& dir, const rt::ClassRegistry& classes) {
  auto lib = loadGame(dir, classes);
  if (!lib) {
    std::fprintf(stderr, "%s\n", lib.error().c_str());
    return nullptr;
  }
  return lib.value();
}

// Opens a model screen in a started runtime and returns its makeover clip.
inline std::shared_ptr<rt::Clip> openModel(rt::Runtime& runtime, const std::string& model) {
  Main::of(runtime).loadScreen(model);
  auto screen = std::dynamic_pointer_cast<rt::Clip>(runtime.root()->element<rt::Clip>("container")->childAt(0));
  return screen->element<rt::Clip>("mcCheese");
}

// Starts the runtime, lets the intro run to the title screen, opens the
// model screen and returns its makeover clip.
inline std::shared_ptr<rt::Clip> openMakeover(rt::Runtime& runtime, const std::string& model = "Player_Mask_1") {
  runtime.start();
  while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
  return openModel(runtime, model);
}

}  // namespace bench
