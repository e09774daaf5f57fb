#pragma once

#include <memory>
#include <string>

#include "runtime/Library.h"

namespace rt {

class ClassRegistry;

// Reads the manifest and the symbol files, then checks the whole library
// against what the code needs. Internal to Library::load.
class LibraryLoader {
 public:
  LibraryLoader(std::string dir, const ClassRegistry& classes, LoadOptions options = {})
      : dir_(std::move(dir)), classes_(classes), options_(std::move(options)) {}
  Result<std::shared_ptr<const Library>> load();

 private:
  std::string dir_;
  const ClassRegistry& classes_;
  LoadOptions options_;
};

}  // namespace rt
