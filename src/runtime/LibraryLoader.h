#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/JsonText.h"
#include "runtime/Library.h"

namespace rt {

class ClassRegistry;
class FontOutliner;
class SymbolFiles;
class SymbolParser;

// Reads the manifest and the symbol files, then checks the whole library
// against what the code needs. load() does it all at once (Library::load);
// a front end that must give its thread back often, a browser page, does
// the same work a piece at a time:
//
//   begin(), then step() until it says Done, then finish()
//
// with the same reading, the same checks in the same order and the same
// messages; early() hands out the library while its later files are still
// to come, once the part that is in can start the game on its own.
// After a fault the loader is spent: every later call repeats it.
class LibraryLoader {
 public:
  enum class Progress { More, Done };

  LibraryLoader(std::string dir, const ClassRegistry& classes, LoadOptions options = {});
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  Result<std::shared_ptr<const Library>> load();

  // The manifest, the fonts, the sounds' headers and the named files: all
  // but the symbol files, which must be in place only when step() reads them.
  Result<void> begin();
  // The symbol file the next step() reads, counted in the manifest's
  // order; none when the next step goes on inside a file already read or
  // nothing is left.
  std::optional<size_t> nextFile() const;
  size_t fileCount() const;
  // One piece: the next symbol file's text, some of its symbols' values
  // (a file is cut at its symbols, see splitJsonMembers), or a few of its
  // symbols parsed into the library.
  Result<Progress> step();
  // The library so far, or null while it cannot start yet: its root or a
  // symbol that a symbol in it names is still to come. Once it can start,
  // the checks of the symbols that are in have passed; the library then
  // goes on growing as step() reads on, and what the game creates by name
  // is checked by finish().
  Result<std::shared_ptr<const Library>> early();
  // After the last step: the checks of the whole library and what the
  // options prepare. The library early() handed out is this one.
  Result<std::shared_ptr<const Library>> finish();

 private:
  Result<void> begin(std::optional<unsigned> parseThreads);
  bool inFile() const;
  void readFile();
  void readValues();
  void takeSymbols(nlohmann::json doc);
  template <typename F>
  auto guard(F&& f) -> decltype(f());

  std::string dir_;
  const ClassRegistry& classes_;
  LoadOptions options_;

  std::shared_ptr<Library> lib_;
  std::string mw_;  // the manifest's path, heading its faults
  nlohmann::json manifest_;
  std::unique_ptr<FontOutliner> fonts_;
  std::unique_ptr<SymbolFiles> symbolFiles_;
  std::unique_ptr<SymbolParser> parser_;
  size_t fileIndex_ = 0;  // the next file whose text is to be read
  size_t fileCount_ = 0;
  bool inParts_ = false;  // begin() rather than load()
  // The file being parsed: its text and its symbols' texts while they are
  // read into values, then its symbols' values, the next one to parse.
  std::string docName_;
  std::string text_;
  std::optional<JsonMembers> members_;
  size_t nextMember_ = 0;
  std::vector<std::pair<std::string, nlohmann::json>> values_;
  size_t nextValue_ = 0;
  std::optional<std::string> fault_;
};

}  // namespace rt
