#pragma once

// A runtime over a small library written for one test, with classes of the
// test's own, so timeline and event rules can be checked in isolation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.h"

namespace rtt {

inline std::filesystem::path writeLibrary(const std::string& symbolsJson, const std::string& root = "Root",
                                          const std::string& extraManifest = "") {
  // Every library of one test program lies in one folder, which goes when
  // the program ends, so a test run leaves nothing in the temporary folder.
  struct Scratch {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rt-lib-" + std::to_string(::getpid()));
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static const Scratch scratch;
  static int counter = 0;
  auto dir = scratch.dir / std::to_string(counter++);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "library.json") << R"({"stage": {"width": 800, "height": 600, "fps": 30}, "root": ")" << root
                                      << R"(", "files": ["s.json"])" << extraManifest << "}";
  std::ofstream(dir / "s.json") << R"({"symbols": )" << symbolsJson << "}";
  return dir;
}

struct Log : rt::DebugLog {
  std::vector<std::string> lines;
  void write(std::string_view l) override { lines.emplace_back(l); }
};

class World {
 public:
  World(const std::string& symbolsJson, rt::ClassRegistry classes = {}, const std::string& root = "Root")
      : classes_(std::move(classes)), log_(std::make_shared<Log>()) {
    auto lib = rt::Library::load(writeLibrary(symbolsJson, root).string(), classes_);
    if (!lib) {
      ADD_FAILURE() << lib.error();
      return;
    }
    rt::Services s;
    s.log = log_;
    runtime_ = std::make_unique<rt::Runtime>(lib.value(), classes_, s);
    runtime_->start();
  }
  rt::Runtime& rt() { return *runtime_; }
  const rt::ClipPtr& root() { return runtime_->root(); }
  std::vector<std::string>& log() { return log_->lines; }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime_->advance(runtime_->nextTickTime());
  }
  template <class T = rt::Clip>
  std::shared_ptr<T> get(const std::string& name) {
    return root()->findElement<T>(name);
  }
  void move(double x, double y) { runtime_->handle({rt::PointerInput::Kind::Move, {x, y}}); }
  void press() { runtime_->handle({rt::PointerInput::Kind::Press, runtime_->pointer()}); }
  void release() { runtime_->handle({rt::PointerInput::Kind::Release, runtime_->pointer()}); }
  void click(double x, double y) {
    move(x, y);
    press();
    release();
  }

 private:
  rt::ClassRegistry classes_;
  std::shared_ptr<Log> log_;
  std::unique_ptr<rt::Runtime> runtime_;
};

// A square of side s at (0,0)..(s,s), as inline art.
inline std::string square(int s, const std::string& colour = "#FF5C8A") {
  return R"({"rect": [0, 0, )" + std::to_string(s) + ", " + std::to_string(s) + R"(], "fill": ")" + colour + R"("})";
}

}  // namespace rtt
