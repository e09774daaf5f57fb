#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/Symbol.h"

namespace rt {

class FontOutliner;
class Library;

// Turns the symbols of a library file into the library's symbols: their
// art, clips, buttons and sounds. What a symbol names elsewhere (another
// symbol) is collected in refs() for the checks once every file is read.
class SymbolParser {
 public:
  using json = nlohmann::json;

  SymbolParser(Library& lib, FontOutliner& fonts) : lib_(lib), fonts_(fonts) {}

  GraphicPtr parseItems(const json& items, const std::string& where);
  Content parseContent(const json& j, const std::string& where);
  void parseSymbol(const std::string& name, const json& j, const std::string& file);

  struct Ref {
    std::string symbol, where;
  };
  const std::vector<Ref>& refs() const { return refs_; }

 private:
  std::vector<std::vector<std::string>> parseFrameSounds(const json& j, int frames, const std::string& where);
  ButtonSounds parseButtonSounds(const json& j, const std::string& where);
  void requireSound(const std::string& sound, const std::string& where) const;
  GraphicItem parseItem(const json& it, const std::string& w);
  static RevealMode revealMode(const std::string& m, const std::string& w);
  Placement parseProps(const json& k, Placement p, const std::string& w);
  ClipSymbol parseClip(const std::string& name, const json& j, const std::string& file, const std::string& where);
  void parseLayer(ClipSymbol& c, const json& keys, int layer, const std::string& lw);
  void parseBrush(ClipSymbol& c, const json& b, const std::vector<std::string>& layerNames, const std::string& where);

  Library& lib_;
  FontOutliner& fonts_;
  std::vector<Ref> refs_;
};

}  // namespace rt
