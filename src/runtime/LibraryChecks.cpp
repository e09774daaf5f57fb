#include "runtime/LibraryChecks.h"

#include <algorithm>
#include <functional>
#include <map>

#include "runtime/ClassRegistry.h"
#include "runtime/Library.h"
#include "runtime/LoadFault.h"

namespace rt {
namespace {

// Deeper chains of clips in clips than any art needs; building follows the
// chain recursively, so the limit also bounds the stack that building takes.
constexpr int kMaxNesting = 64;

std::string fileOf(const Symbol& sym) {
  return std::visit([](const auto& s) { return s.file; }, sym);
}

// The element `path` (dotted instance names) on frame `frame` of `clip`:
// the symbol it shows, or nullptr when absent.
const Symbol* findElement(const Library& lib, const ClipSymbol& clip, const std::string& path, int frame,
                          const Content** content) {
  const auto dot = path.find('.');
  const std::string head = path.substr(0, dot);
  if (frame < 1 || frame > clip.frames) return nullptr;
  for (int idx : clip.present[static_cast<size_t>(frame - 1)]) {
    const Span& s = clip.spans[static_cast<size_t>(idx)];
    if (s.name != head) continue;
    if (s.content.graphic) {
      if (dot == std::string::npos) {
        *content = &s.content;
        return nullptr;
      }
      return nullptr;
    }
    const Symbol* sym = lib.find(s.content.symbol);
    if (!sym) return nullptr;
    if (dot == std::string::npos) {
      *content = &s.content;
      return sym;
    }
    const auto* inner = std::get_if<ClipSymbol>(sym);
    return inner ? findElement(lib, *inner, path.substr(dot + 1), 1, content) : nullptr;
  }
  return nullptr;
}

}  // namespace

void LibraryChecks::run(const std::vector<SymbolParser::Ref>& refs) const {
  runPart(refs);
  checkGameNeeds();
}

void LibraryChecks::runPart(const std::vector<SymbolParser::Ref>& refs) const {
  checkRefs(refs);
  checkNesting();
  const Symbol* root = lib_.find(lib_.rootSymbol());
  if (!root || !std::holds_alternative<ClipSymbol>(*root))
    fault(manifest_, "root \"" + lib_.rootSymbol() + "\" is not a clip of the library");
  checkRootClass();
  checkClasses();
}

void LibraryChecks::checkRefs(const std::vector<SymbolParser::Ref>& refs) const {
  for (const auto& r : refs)
    if (!lib_.find(r.symbol)) fault(r.where, "names symbol \"" + r.symbol + "\", which the library does not have");
}

// A clip that shows itself, directly or further down, would never finish
// building, and one nested too deeply would exhaust the stack doing it.
void LibraryChecks::checkNesting() const {
  // height[name]: the levels of symbols below and including name, once known.
  // The walk stops at the nesting limit, so it cannot exhaust the stack itself.
  std::map<std::string, int> height;
  std::vector<std::string> chain;
  std::function<int(const std::string&)> visit = [&](const std::string& name) -> int {
    if (auto known = height.find(name); known != height.end()) {
      if (known->second == 0) fault(fileOf(*lib_.find(name)) + ": symbol " + name, "contains itself");
      return known->second;
    }
    const Symbol* sym = lib_.find(name);
    if (static_cast<int>(chain.size()) >= kMaxNesting) {
      const std::string& top = chain.front();
      fault(fileOf(*lib_.find(top)) + ": symbol " + top, "nests symbols more than " + std::to_string(kMaxNesting) +
                                                             " levels deep (through " + chain.back() + " and " + name +
                                                             ")");
    }
    height[name] = 0;
    chain.push_back(name);
    int below = 0;
    if (const auto* c = std::get_if<ClipSymbol>(sym)) {
      for (const auto& s : c->spans)
        if (!s.content.symbol.empty()) below = std::max(below, visit(s.content.symbol));
    } else if (const auto* b = std::get_if<ButtonSymbol>(sym)) {
      for (const Content* look : {&b->up, &b->over, &b->down, &b->hit})
        if (!look->symbol.empty()) below = std::max(below, visit(look->symbol));
    }
    chain.pop_back();
    if (below + 1 > kMaxNesting)
      fault(fileOf(*sym) + ": symbol " + name, "nests symbols " + std::to_string(below + 1) +
                                                   " levels deep, more than the " + std::to_string(kMaxNesting) +
                                                   " allowed");
    height[name] = below + 1;
    return below + 1;
  };
  for (const auto& [name, sym] : lib_.symbols()) visit(name);
}

// A library that holds the game (a clip of the game's root class) starts
// from it: any other root would show art with no game to run it. A library
// without one, a demonstration, starts from whatever root it names.
void LibraryChecks::checkRootClass() const {
  const std::string& game = classes_.gameRootClass();
  const auto& root = std::get<ClipSymbol>(*lib_.find(lib_.rootSymbol()));
  if (game.empty() || root.cls == game) return;
  for (const auto& [name, sym] : lib_.symbols())
    if (const auto* c = std::get_if<ClipSymbol>(&sym); c && c->cls == game)
      fault(manifest_, "root \"" + lib_.rootSymbol() + "\" does not run the game's class " + game + " (symbol \"" +
                           name + "\" does)");
}

// What the code needs of each symbol that runs one of its classes.
void LibraryChecks::checkClasses() const {
  for (const auto& [name, sym] : lib_.symbols()) {
    const auto* c = std::get_if<ClipSymbol>(&sym);
    if (!c || c->cls.empty()) continue;
    const std::string where = c->file + ": symbol " + name;
    const ClassSpec* spec = classes_.find(c->cls);
    if (!spec) fault(where, "names class \"" + c->cls + "\", which the code does not have");
    if (spec->exactFrames && c->frames != spec->exactFrames)
      fault(where, "class " + c->cls + " needs exactly " + std::to_string(spec->exactFrames) + " frames, not " +
                       std::to_string(c->frames));
    if (c->frames < spec->minFrames)
      fault(where, "class " + c->cls + " needs at least " + std::to_string(spec->minFrames) + " frames, not " +
                       std::to_string(c->frames));
    for (const auto& req : spec->elements) {
      for (int f : req.frames) {
        const Content* content = nullptr;
        const Symbol* el = findElement(lib_, *c, req.path, f, &content);
        if (!content) fault(where, "element \"" + req.path + "\" is missing on frame " + std::to_string(f));
        const bool isClip = el && std::holds_alternative<ClipSymbol>(*el);
        const bool isButton = el && std::holds_alternative<ButtonSymbol>(*el);
        if (req.kind == ElementKind::Clip && !isClip)
          fault(where, "element \"" + req.path + "\" on frame " + std::to_string(f) + " must be a clip");
        if (req.kind == ElementKind::Button && !isButton)
          fault(where, "element \"" + req.path + "\" on frame " + std::to_string(f) + " must be a button");
        if (req.minFrames > 0 && isClip && std::get<ClipSymbol>(*el).frames < req.minFrames)
          fault(where, "element \"" + req.path + "\" needs at least " + std::to_string(req.minFrames) + " frames");
      }
    }
  }
}

// What the game creates by name, asked only of a library whose root runs
// the game's root class (a library of other art is checked for itself).
void LibraryChecks::checkGameNeeds() const {
  const auto& root = std::get<ClipSymbol>(*lib_.find(lib_.rootSymbol()));
  const bool gameLibrary = classes_.gameRootClass().empty() || root.cls == classes_.gameRootClass();
  if (!gameLibrary) return;
  for (const auto& need : classes_.requiredSymbols()) {
    const Symbol* sym = lib_.find(need.name);
    if (!sym) fault(manifest_, "the library has no symbol \"" + need.name + "\", which the game creates");
    const bool kindOk = need.kind == SymbolKind::Any ||
                        (need.kind == SymbolKind::Clip && std::holds_alternative<ClipSymbol>(*sym)) ||
                        (need.kind == SymbolKind::Button && std::holds_alternative<ButtonSymbol>(*sym)) ||
                        (need.kind == SymbolKind::Shape && std::holds_alternative<ShapeSymbol>(*sym));
    const std::string file = fileOf(*sym);
    if (!kindOk) fault(file + ": symbol " + need.name, "is of the wrong kind for what the game does with it");
    if (!need.cls.empty()) {
      const auto* c = std::get_if<ClipSymbol>(sym);
      if (!c || c->cls != need.cls) fault(file + ": symbol " + need.name, "must run class " + need.cls);
    }
  }
  for (const auto& s : classes_.requiredSounds())
    if (!lib_.sounds().count(s)) fault(manifest_, "the library has no sound \"" + s + "\"");
  for (const auto& s : classes_.requiredConfigs())
    if (!lib_.configs().count(s)) fault(manifest_, "the library names no \"" + s + "\" file under \"configs\"");
}

}  // namespace rt
