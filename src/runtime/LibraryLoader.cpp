/*
 * Builds a Library from library.json and the files it names, in one call or in small steps. The
 * private begin() reads the manifest and readies the fonts and the parser. Each step() then moves
 * the current symbol file one stage on: text, member texts in members_, parsed values in values_,
 * symbols in the library. finish() runs the checks that need every symbol and hands the library
 * out. The public calls that do work run inside guard(), which turns a thrown fault into a Result
 * and keeps it in fault_, so that a failed loader cannot go on.
 */
#include "runtime/LibraryLoader.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/ArtLimits.h"
#include "runtime/BoundedFile.h"
#include "runtime/FontOutliner.h"
#include "runtime/JsonFields.h"
#include "runtime/JsonText.h"
#include "runtime/LibraryChecks.h"
#include "runtime/LoadFault.h"
#include "runtime/SymbolFiles.h"
#include "runtime/SymbolParser.h"
#include "runtime/WavData.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Pictures and screenshots are cut to this size too.
constexpr int kMaxStageSide = 4096;

// Tries the library's own folders before the caller's, so a font shipped with the library wins
// over one of the same file name in `folders`. An empty result means that no candidate is a
// regular file. The error_code overload makes an unreadable candidate count as absent instead of
// throwing.
std::string fontPath(const fs::path& dir, const std::vector<std::string>& folders, const std::string& file) {
  std::vector<fs::path> candidates = {dir / "fonts" / file, dir / file};
  for (const auto& f : folders) candidates.push_back(fs::path(f) / file);
  for (const auto& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec)) return c.string();
  }
  return {};
}

// One step's work, a few tens of milliseconds on a slow phone: the symbols
// it parses, and the text it reads into values when a file is read in parts.
constexpr size_t kSymbolsPerStep = 16;
// 48 << 10 is 49152 bytes. readValues() tests it before each value, so a step can pass it by the
// length of one value.
constexpr size_t kTextPerStep = 48 << 10;

// A symbol file's text parsed whole, as SymbolFiles reads it.
json parseWhole(const std::string& text, const std::string& name) {
  auto doc = parseJsonText(text, name, DuplicateKeys::Refuse);
  if (!doc) throw LoadFault{doc.error()};
  return std::move(doc.value());
}

}  // namespace

// Nothing is read until begin() or load(). The registry is held by reference and must outlive the
// loader.
LibraryLoader::LibraryLoader(std::string dir, const ClassRegistry& classes, LoadOptions options)
    : dir_(std::move(dir)), classes_(classes), options_(std::move(options)) {}

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// destroying them needs the full types.
LibraryLoader::~LibraryLoader() = default;

// Runs one piece of the loading: a fault becomes the Result's message and
// spends the loader.
template <typename F>
auto LibraryLoader::guard(F&& f) -> decltype(f()) {
  // An earlier fault is returned before `f` runs, so no later call touches a half-built library.
  // `f` must return a Result, since the same return type has to carry the Error.
  if (fault_) return Error{*fault_};
  try {
    return f();
  } catch (const LoadFault& lf) {
    fault_ = lf.message;
  } catch (const std::exception& e) {
    // Exceptions other than a LoadFault, such as those of the filesystem or JSON libraries, do not
    // name the library, so its directory is put in front.
    fault_ = dir_ + ": " + e.what();
  }
  symbolFiles_.reset();
  return Error{*fault_};
}

Result<std::shared_ptr<const Library>> LibraryLoader::load() {
  // inParts_ stays false on this path, so readFile() takes its documents from SymbolFiles.
  if (auto r = begin(options_.parseThreads); !r) return Error{r.error()};
  for (;;) {
    auto r = step();
    if (!r) return Error{r.error()};
    if (r.value() == Progress::Done) break;
  }
  return finish();
}

// Read ahead by no thread: a file must be in place only when step() reads it.
Result<void> LibraryLoader::begin() {
  inParts_ = true;
  return begin(0);
}

// The order matters: the manifest comes first because the rest is read from it, the sounds come
// before the names that must match one, and the parser comes after the fonts it is given.
Result<void> LibraryLoader::begin(std::optional<unsigned> parseThreads) {
  return guard([&]() -> Result<void> {
    lib_ = std::make_shared<Library>();
    // Made absolute once, so the paths stored in the library and the files opened by later steps
    // do not depend on the working directory staying the same.
    const fs::path dir = fs::absolute(dir_);
    lib_->dir_ = dir.string();
    mw_ = (dir / "library.json").string();
    const std::string& mw = mw_;
    manifest_ = SymbolFiles::readJson(dir / "library.json", mw, mw);
    const json& manifest = manifest_;
    auto* lib = lib_.get();
    if (!manifest.is_object()) fault(mw, "must be an object");
    const json& stage = JsonFields::object(manifest, "stage", mw);
    lib->width_ = JsonFields::whole(stage, "width", 800, 1, kMaxStageSide, mw + ": stage");
    lib->height_ = JsonFields::whole(stage, "height", 600, 1, kMaxStageSide, mw + ": stage");
    lib->fps_ = JsonFields::number(stage, "fps", 30, kMinFps, kMaxFps, mw + ": stage");
    lib->background_ = JsonFields::color(JsonFields::text(stage, "color", "#FFFFFF", mw + ": stage"), mw + ": stage");
    lib->root_ = JsonFields::text(manifest, "root", "", mw);
    if (lib->root_.empty()) fault(mw, "\"root\" names no symbol");
    symbolFiles_ = std::make_unique<SymbolFiles>(dir, manifest, mw, parseThreads);

    // Held by the loader rather than locally, because the parser made below is given this object
    // and goes on parsing in later steps.
    fonts_ = std::make_unique<FontOutliner>();
    FontOutliner& fonts = *fonts_;
    if (manifest.contains("fonts")) {
      for (const auto& [name, file] : JsonFields::object(manifest, "fonts", mw).items()) {
        if (!file.is_string()) fault(mw + ": fonts: " + name, "must be a file name");
        const std::string p = fontPath(dir, options_.fontFolders, file.get<std::string>());
        if (p.empty()) fault(mw + ": fonts: " + name, "font file " + file.get<std::string>() + " not found");
        if (auto r = fonts.addFont(name, p); !r) fault(mw + ": fonts: " + name, r.error());
      }
    }
    // Turns a manifest section of names and file names into names and full paths. A section that
    // is left out gives an empty map, while an entry whose file is absent is a fault.
    auto relative = [&](const char* section) {
      std::map<std::string, std::string> out;
      if (!manifest.contains(section)) return out;
      for (const auto& [name, file] : JsonFields::object(manifest, section, mw).items()) {
        const std::string w = mw + ": " + section + ": " + name;
        if (!file.is_string()) fault(w, "must be a file name");
        const fs::path p = dir / file.get<std::string>();
        std::error_code ec;
        // status() reports a missing file through its type, and some failures as `none` with `ec`
        // set; both are told as not found. Something that exists but is no regular file, a
        // directory for instance, gets the second message, which says what it is.
        const fs::file_type type = fs::status(p, ec).type();
        if (type == fs::file_type::not_found || (ec && type == fs::file_type::none))
          fault(w, "file " + file.get<std::string>() + " not found");
        if (type != fs::file_type::regular)
          fault(w, "file " + file.get<std::string>() + " is " + fileTypeName(type) + ", not a file");
        out[name] = p.string();
      }
      return out;
    };
    lib->sounds_ = relative("sounds");
    lib->configs_ = relative("configs");
    // Read as the front ends read them, so a sound the game could not play
    // stops start-up here instead of going silent later. The library's
    // sounds are WAV files; the browser build's packer hands its front end
    // compressed copies, made from the WAV files it checked itself.
    for (const auto& [name, path] : lib->sounds_) {
      // Lower-casing lets "HIT.WAV" be checked like "hit.wav". The unsigned char parameter
      // matters, since tolower() is undefined for negative values other than EOF.
      std::string ext = fs::path(path).extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (ext != ".wav") continue;
      // The headers settle whether it plays; the samples are the player's to read.
      if (auto wav = WavData::check(path); !wav) fault(mw + ": sounds: " + name, wav.error());
    }

    lib->music_ = JsonFields::text(manifest, "music", "", mw);
    if (!lib->music_.empty() && !lib->sounds_.count(lib->music_))
      fault(mw, "\"music\" names sound \"" + lib->music_ + "\", which \"sounds\" does not have");

    if (auto ait = manifest.find("answers"); ait != manifest.end()) {
      const std::string aw = mw + ": answers";
      if (!ait->is_object()) fault(aw, "must be {\"press\": NAME, \"drop\": NAME, \"toggles\": [SYMBOL, ...]}");
      // Unknown keys are refused, so a misspelt "pres" stops the load instead of leaving the press
      // without its sound.
      for (const auto& [key, value] : ait->items())
        if (key != "press" && key != "drop" && key != "toggles")
          fault(aw, "\"" + key + "\" is no answer (press, drop or toggles)");
      lib->pressSound_ = JsonFields::text(*ait, "press", "", aw);
      lib->dropSound_ = JsonFields::text(*ait, "drop", "", aw);
      for (const std::string* sound : {&lib->pressSound_, &lib->dropSound_})
        if (!sound->empty() && !lib->sounds_.count(*sound))
          fault(aw, "names sound \"" + *sound + "\", which \"sounds\" does not have");
      if (auto tit = ait->find("toggles"); tit != ait->end()) {
        if (!tit->is_array()) fault(aw + ": toggles", "must be a list of symbol names");
        for (const auto& t : *tit) {
          if (!t.is_string()) fault(aw + ": toggles", "must hold symbol names, not " + JsonFields::describe(t));
          // Only the type can be checked now, as no symbol has been parsed yet; finish() looks the
          // names up. The same holds for the blends below.
          lib->toggles_.push_back(t.get<std::string>());
        }
      }
    }

    if (auto bit = manifest.find("blends"); bit != manifest.end()) {
      if (!bit->is_array()) fault(mw + ": blends", "must be a list of clip names");
      for (const auto& b : *bit) {
        if (!b.is_string()) fault(mw + ": blends", "must hold clip names, not " + JsonFields::describe(b));
        lib->blends_.push_back(b.get<std::string>());
      }
    }

    parser_ = std::make_unique<SymbolParser>(*lib, fonts);
    auto fit = manifest.find("files");
    if (fit == manifest.end() || !fit->is_array()) fault(mw, "\"files\" must be a list of symbol files");
    // Set last, so until the manifest has passed nextFile() names no file. An empty list is
    // accepted here, and the first step() then answers Done.
    fileCount_ = fit->size();
    return {};
  });
}

size_t LibraryLoader::fileCount() const { return fileCount_; }

std::optional<size_t> LibraryLoader::nextFile() const {
  if (fault_ || inFile() || fileIndex_ >= fileCount_) return std::nullopt;
  return fileIndex_;
}

// A file is unfinished in two stages: members_ is set while its texts become values, and
// afterwards values_ holds symbols still to be parsed. An engaged but empty members_ counts too,
// so a file with no symbols takes one more step to be closed.
bool LibraryLoader::inFile() const { return members_.has_value() || nextValue_ < values_.size(); }

Result<LibraryLoader::Progress> LibraryLoader::step() {
  return guard([&]() -> Result<Progress> {
    assert(lib_ && "begin() comes first");
    // This must be tested before values_: while the texts are being read, values_ is already
    // filling and nextValue_ is 0, so the other branch would parse symbols before the list is
    // complete and sorted.
    if (members_) {
      readValues();
    } else if (nextValue_ < values_.size()) {
      for (size_t n = 0; n < kSymbolsPerStep && nextValue_ < values_.size(); ++n, ++nextValue_)
        parser_->parseSymbol(values_[nextValue_].first, values_[nextValue_].second, docName_);
      // Emptying the list ends the file, so the next step reads another. With 40 symbols the steps
      // parse 16, 16 and 8, and the third gets here.
      if (nextValue_ == values_.size()) {
        values_.clear();
        nextValue_ = 0;
      }
    } else {
      if (fileIndex_ >= fileCount_) return Progress::Done;
      readFile();
    }
    // Done comes with the last piece of work itself, not one step later.
    return nextFile() || inFile() ? Progress::More : Progress::Done;
  });
}

void LibraryLoader::readFile() {
  const json& f = manifest_.at("files").at(fileIndex_);
  if (!f.is_string()) fault(mw_, "\"files\" must hold file names");
  docName_ = f.get<std::string>();
  json doc;
  if (inParts_) {
    // Read here rather than by SymbolFiles, whose workers would read ahead
    // of what the page has; the same reading and the same messages.
    auto body = readBoundedFile(fs::path(lib_->dir_) / docName_, kMaxDataFileBytes, mw_ + ": files: " + docName_);
    ++fileIndex_;
    if (!body) throw LoadFault{body.error()};
    // The entries of members_ are views into text_, so text_ must not change while members_ is
    // set.
    text_ = std::move(body.value());
    // A large file is read a few of its symbols' values per step; a name
    // given twice is the whole text's fault to tell, as any other.
    if (auto members = splitJsonMembers(text_, "symbols")) {
      // insert() reports false for a name already in the set. On such a repeat the split is
      // dropped and the text parsed whole below, where DuplicateKeys::Refuse raises the fault.
      std::set<std::string_view> names;
      bool twice = false;
      for (const auto& m : *members) twice = twice || !names.insert(m.first).second;
      if (!twice) {
        members_ = std::move(members);
        nextMember_ = 0;
        return;
      }
    }
    doc = parseWhole(text_, docName_);
    text_.clear();
  } else {
    doc = symbolFiles_->take(fileIndex_++);
  }
  takeSymbols(std::move(doc));
}

void LibraryLoader::readValues() {
  JsonMembers& members = *members_;
  size_t read = 0;
  // With values of 20, 20 and 100 KB, 40 KB have been read before the third, which is under 48 KB,
  // so one step reads all three and stops at 140 KB.
  while (nextMember_ < members.size() && (read == 0 || read < kTextPerStep)) {
    const auto& [name, text] = members[nextMember_++];
    auto value = parseJsonText(text, docName_, DuplicateKeys::Refuse);
    if (!value) {
      // Told as the whole text's fault, where and what it is there.
      json doc = parseWhole(text_, docName_);
      members_.reset();
      values_.clear();
      text_.clear();
      takeSymbols(std::move(doc));
      return;
    }
    values_.emplace_back(name, std::move(value.value()));
    read += text.size();
  }
  if (nextMember_ < members.size()) return;
  // In the order the whole document would hand them out: by name.
  std::sort(values_.begin(), values_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  members_.reset();
  text_.clear();
  nextValue_ = 0;
}

// Takes the document by value so that the symbols can be moved out of it instead of copied. Its
// items come sorted by name, as nlohmann::json keeps its objects.
void LibraryLoader::takeSymbols(json doc) {
  if (!doc.is_object() || !doc.contains("symbols") || !doc["symbols"].is_object())
    fault(docName_, "must be an object with a \"symbols\" object");
  values_.clear();
  for (auto& [name, sym] : doc["symbols"].items()) values_.emplace_back(name, std::move(sym));
  nextValue_ = 0;
}

Result<std::shared_ptr<const Library>> LibraryLoader::early() {
  return guard([&]() -> Result<std::shared_ptr<const Library>> {
    assert(lib_ && "begin() comes first");
    // A null library is a success that means "not yet". The loop below likewise waits for symbols
    // named but not yet read, which checkRefs() would otherwise report as missing.
    if (!lib_->find(lib_->rootSymbol())) return std::shared_ptr<const Library>();
    for (const auto& r : parser_->refs())
      if (!lib_->find(r.symbol)) return std::shared_ptr<const Library>();
    LibraryChecks(*lib_, classes_, mw_).runPart(parser_->refs());
    // Shares the library instead of copying it, so the caller sees the symbols that later steps
    // add.
    return std::shared_ptr<const Library>(lib_);
  });
}

Result<std::shared_ptr<const Library>> LibraryLoader::finish() {
  auto checked = guard([&]() -> Result<void> {
    assert(lib_ && !nextFile() && !inFile() && "every step comes first");
    // Releases the symbol file reader before the checks, which need only the parsed library.
    symbolFiles_.reset();
    // A blend must be a clip, while a toggle may be a symbol of any kind, hence findClip() here
    // and find() below.
    for (const std::string& blend : lib_->blends_)
      if (!lib_->findClip(blend))
        fault(mw_ + ": blends", "names \"" + blend + "\", which is no clip of the library");
    for (const std::string& toggle : lib_->toggles_)
      if (!lib_->find(toggle))
        fault(mw_ + ": answers: toggles", "names symbol \"" + toggle + "\", which the library does not have");
    LibraryChecks(*lib_, classes_, mw_).run(parser_->refs());
    return {};
  });
  if (!checked) return Error{checked.error()};
  // Runs only on a library that passed its checks. This is outside guard(), so the fault is stored
  // by hand for later calls to repeat.
  if (options_.prepare)
    if (auto prepared = options_.prepare(*lib_); !prepared) {
      fault_ = prepared.error();
      return Error{prepared.error()};
    }
  return std::shared_ptr<const Library>(lib_);
}

Result<std::shared_ptr<const Library>> Library::load(const std::string& dir, const ClassRegistry& classes,
                                                     const LoadOptions& options) {
  // The loader is a temporary that ends with this statement; the library lives on through the
  // returned shared_ptr.
  return LibraryLoader(dir, classes, options).load();
}

// Null when the name is unknown. Adding further symbols leaves the returned pointer valid, since
// std::map does not move its elements.
const Symbol* Library::find(const std::string& name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

// Null both for an unknown name and for a symbol that is not a clip.
const ClipSymbol* Library::findClip(const std::string& name) const {
  const Symbol* s = find(name);
  return s ? std::get_if<ClipSymbol>(s) : nullptr;
}

}  // namespace rt
