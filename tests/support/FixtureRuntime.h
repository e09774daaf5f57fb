#pragma once

// A running runtime over the platform tests' fixture library: an empty
// stage for a test to put its own shapes on.

#include <gtest/gtest.h>

#include <memory>

#include "runtime/Runtime.h"

namespace testsupport {

// nullptr, with the loader's message as a test failure, when the fixture
// library does not load.
inline std::unique_ptr<rt::Runtime> fixtureRuntime(rt::ClassRegistry& classes) {
  auto lib = rt::Library::load(MAKEOVER_FIXTURES "/platform", classes);
  if (!lib) {
    ADD_FAILURE() << lib.error();
    return nullptr;
  }
  auto runtime = std::make_unique<rt::Runtime>(lib.value(), classes, rt::Services{});
  runtime->start();
  return runtime;
}

}  // namespace testsupport
