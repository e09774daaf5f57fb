#pragma once

#include <string>
#include <vector>

#include "runtime/SymbolParser.h"

namespace rt {

class ClassRegistry;
class Library;

// What a library must hold once every file is parsed: the symbols that
// symbols name, no symbol inside itself and no nesting deeper than building
// can take, a root clip, what each class needs of its symbol, and what the
// game creates by name. The first fault throws a LoadFault.
class LibraryChecks {
 public:
  // `manifest` heads the messages of faults that lie in no symbol file.
  LibraryChecks(const Library& lib, const ClassRegistry& classes, std::string manifest)
      : lib_(lib), classes_(classes), manifest_(std::move(manifest)) {}

  void run(const std::vector<SymbolParser::Ref>& refs) const;
  // The checks a library still arriving can pass already: those of the
  // symbols that are in, once everything they name is in too. What the
  // game creates by name waits for run().
  void runPart(const std::vector<SymbolParser::Ref>& refs) const;

 private:
  void checkRefs(const std::vector<SymbolParser::Ref>& refs) const;
  void checkNesting() const;
  void checkRootClass() const;
  void checkClasses() const;
  void checkGameNeeds() const;

  const Library& lib_;
  const ClassRegistry& classes_;
  std::string manifest_;
};

}  // namespace rt
