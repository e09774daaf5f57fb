/*
 * Stores class specs by name and appends required names to plain lists, checking nothing itself.
 */
#include "runtime/ClassRegistry.h"

namespace rt {

void ClassRegistry::add(ClassSpec spec) {
  std::string name = spec.name;
  // A later spec of the same name replaces the earlier one.
  classes_[name] = std::move(spec);
}

const ClassSpec* ClassRegistry::find(const std::string& name) const {
  auto it = classes_.find(name);
  // The pointer is into the map and survives later adds of other names.
  return it == classes_.end() ? nullptr : &it->second;
}

void ClassRegistry::requireSymbol(std::string name, SymbolKind kind, std::string cls) {
  symbols_.push_back({std::move(name), kind, std::move(cls)});
}

void ClassRegistry::requireSound(std::string name) { sounds_.push_back(std::move(name)); }
void ClassRegistry::requireConfig(std::string name) { configs_.push_back(std::move(name)); }

}  // namespace rt
