#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Clip;
class Runtime;
struct ClipSymbol;

struct ClipInit {
  Runtime* runtime = nullptr;
  const ClipSymbol* symbol = nullptr;
};

enum class ElementKind { Clip, Button, Any };
enum class SymbolKind { Clip, Button, Shape, Any };

// An element the code addresses: a dotted path of instance names
// ("mcBrush_Move1.brsh_un1") that must stand on each listed frame. Parts
// after the first are looked up on frame 1 of the element before them.
struct ElementRequirement {
  std::string path;
  std::vector<int> frames;
  ElementKind kind = ElementKind::Clip;
  int minFrames = 0;  // of the element's own timeline, when it is a clip
};

struct ClassSpec {
  std::string name;
  std::function<std::shared_ptr<Clip>(const ClipInit&)> make;
  int minFrames = 1;
  int exactFrames = 0;  // 0: any count from minFrames on
  std::vector<ElementRequirement> elements;
};

// The code classes that library symbols may name, with what each needs of
// its symbol, and the symbols and sounds the code creates by name.
class ClassRegistry {
 public:
  void add(ClassSpec spec);
  template <class T>
  void add(std::string name, int minFrames = 1, int exactFrames = 0, std::vector<ElementRequirement> elements = {}) {
    add(ClassSpec{name, [](const ClipInit& init) { return std::make_shared<T>(init); }, minFrames, exactFrames,
                  std::move(elements)});
  }
  const ClassSpec* find(const std::string& name) const;
  const std::map<std::string, ClassSpec>& classes() const { return classes_; }

  // The symbols, sounds and configuration files below are needed only by a
  // library whose root runs this class (the game's own library): another
  // library, such as a demonstration, can still be loaded and played.
  void setGameRootClass(std::string cls) { gameRoot_ = std::move(cls); }
  const std::string& gameRootClass() const { return gameRoot_; }
  void requireSymbol(std::string name, SymbolKind kind = SymbolKind::Any, std::string cls = {});
  void requireSound(std::string name);
  void requireConfig(std::string name);
  struct SymbolNeed {
    std::string name;
    SymbolKind kind;
    std::string cls;  // the class the symbol must name, if any
  };
  const std::vector<SymbolNeed>& requiredSymbols() const { return symbols_; }
  const std::vector<std::string>& requiredSounds() const { return sounds_; }
  const std::vector<std::string>& requiredConfigs() const { return configs_; }

 private:
  std::map<std::string, ClassSpec> classes_;
  std::vector<SymbolNeed> symbols_;
  std::vector<std::string> sounds_, configs_;
  std::string gameRoot_;
};

}  // namespace rt
