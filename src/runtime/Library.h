#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "runtime/LoadOptions.h"
#include "runtime/Paint.h"
#include "runtime/Result.h"
#include "runtime/Symbol.h"

namespace rt {

class ClassRegistry;

// The asset library: symbols by name, the stage, the sounds and the root.
class Library {
 public:
  // Loads dir/library.json and every file it names, and checks the whole
  // library against what the registered classes need. The message of a
  // failure names the file, the symbol and the fault.
  static Result<std::shared_ptr<const Library>> load(const std::string& dir, const ClassRegistry& classes,
                                                     const LoadOptions& options = {});

  const Symbol* find(const std::string& name) const;
  const ClipSymbol* findClip(const std::string& name) const;
  const std::map<std::string, Symbol>& symbols() const { return symbols_; }

  int width() const { return width_; }
  int height() const { return height_; }
  double fps() const { return fps_; }
  const Color& background() const { return background_; }
  const std::string& rootSymbol() const { return root_; }
  const std::string& directory() const { return dir_; }
  // The sound that is the background music, or "": while a library names
  // one, frame sounds play only during its playback.
  const std::string& music() const { return music_; }
  // The sounds that answer the player's hand (see PressAnswer): a press on
  // a control that sounds nothing of its own, and a dragged thing let go.
  // "" for none.
  const std::string& pressSound() const { return pressSound_; }
  const std::string& dropSound() const { return dropSound_; }
  // Symbols whose press is answered after its click: switches whose sound
  // depends on what they switched.
  const std::vector<std::string>& toggles() const { return toggles_; }
  // Clips whose arrival and changes of frame are changes of scene that the
  // front ends blend (ClipSymbol::blends).
  const std::vector<std::string>& blends() const { return blends_; }
  // Sound name -> absolute file path.
  const std::map<std::string, std::string>& sounds() const { return sounds_; }
  // Named configuration files (the link table among them) -> absolute path.
  const std::map<std::string, std::string>& configs() const { return configs_; }

  // What the code read beside the library for itself, one value of each
  // type, kept with the library so that every runtime made from it finds
  // the same one and another library in the process has its own.
  template <class T>
  const T* attachment() const {
    auto it = attachments_.find(std::type_index(typeid(T)));
    return it == attachments_.end() ? nullptr : static_cast<const T*>(it->second.get());
  }
  template <class T>
  void attach(std::shared_ptr<const T> value) {
    attachments_[std::type_index(typeid(T))] = std::move(value);
  }

 private:
  friend class LibraryLoader;
  friend class SymbolParser;
  std::map<std::string, Symbol> symbols_;
  int width_ = 800, height_ = 600;
  double fps_ = 30;
  Color background_{1, 1, 1, 1};
  std::string root_, dir_, music_, pressSound_, dropSound_;
  std::map<std::string, std::string> sounds_, configs_;
  std::vector<std::string> toggles_, blends_;
  std::map<std::type_index, std::shared_ptr<const void>> attachments_;
};

}  // namespace rt
