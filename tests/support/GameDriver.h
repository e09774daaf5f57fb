#pragma once

// Runs the whole game in-process on a virtual clock, recording what it does
// to the outside world, for tests that drive it like a player.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "links/LinkTable.h"
#include "main/Game.h"
#include "render/CairoBitmapRenderer.h"
#include "render/DeflatePngEncoder.h"
#include "runtime/Runtime.h"

namespace testing_support {

struct Line {
  double time;
  std::string kind;  // trace, fault, url, sound, pointer, screen, save
  std::string text;
};

enum class SaveMode { Accept, Cancel, Fail };

class Recorder : public rt::DebugLog,
                 public rt::UrlOpener,
                 public rt::SoundPlayer,
                 public rt::SaveDialog,
                 public rt::RuntimeObserver {
 public:
  rt::Runtime* runtime = nullptr;
  std::vector<Line> lines;
  SaveMode mode = SaveMode::Accept;
  std::vector<std::vector<std::uint8_t>> saved;  // bytes of each completed save
  std::map<rt::ChannelId, std::string> channels;
  rt::ChannelId next = 1;

  void add(std::string kind, std::string text) {
    lines.push_back({runtime ? runtime->now() : 0, std::move(kind), std::move(text)});
  }
  void write(std::string_view line) override { add("trace", std::string(line)); }
  void fault(std::string_view message) override { add("fault", std::string(message)); }
  void open(const std::string& url) override { add("url", url); }
  rt::ChannelId start(const std::string& sound, double pos, int loops) override {
    std::ostringstream s;
    s << "start " << sound << " " << pos << " " << loops;
    add("sound", s.str());
    channels[next] = sound;
    return next++;
  }
  void stop(rt::ChannelId c) override { add("sound", "stop " + channels[c]); }
  void save(std::vector<std::uint8_t> bytes, std::string name, std::function<void()> onSaved) override {
    saveOrReport(std::move(bytes), std::move(name), std::move(onSaved), {});
  }
  void saveOrReport(std::vector<std::uint8_t> bytes, std::string name, std::function<void()> onSaved,
                    std::function<void(const std::string&)> onFailed) override {
    add("save", name + " " + std::to_string(bytes.size()));
    if (mode == SaveMode::Fail && onFailed) runtime->post([onFailed] { onFailed("the disk is full"); });
    if (mode != SaveMode::Accept) return;
    saved.push_back(std::move(bytes));
    runtime->post(std::move(onSaved));
  }
  void pointerVisibilityChanged(bool hidden) override { add("pointer", hidden ? "hidden" : "shown"); }
  void childAdded(const rt::Clip& parent, const rt::DisplayObject& child) override {
    if (parent.name() == "container" && parent.parent() == runtime->root().get()) add("screen", child.symbolName());
  }
};

inline rt::ClassRegistry allGameClasses() { return gameClasses(); }

class GameDriver {
 public:
  explicit GameDriver(const std::string& assets, std::string domain = "localhost")
      : classes_(allGameClasses()), recorder_(std::make_shared<Recorder>()), domain_(std::move(domain)) {
    auto lib = loadGame(assets, classes_);
    if (!lib) {
      ADD_FAILURE() << lib.error();
      return;
    }
    library_ = lib.value();
    rt::Services s;
    s.log = recorder_;
    s.urlOpener = recorder_;
    s.sound = recorder_;
    s.saveDialog = recorder_;
    s.observer = recorder_;
    s.png = std::make_shared<platform::DeflatePngEncoder>();
    s.renderer = std::make_shared<platform::CairoBitmapRenderer>();
    s.domain = [this] { return domain_; };
    runtime_ = std::make_unique<rt::Runtime>(library_, classes_, s);
    recorder_->runtime = runtime_.get();
    runtime_->start();
  }
  ~GameDriver() { runtime_.reset(); }
  bool ok() const { return runtime_ != nullptr; }
  rt::Runtime& runtime() { return *runtime_; }
  Recorder& recorder() { return *recorder_; }
  std::vector<Line>& lines() { return recorder_->lines; }
  void setDomain(std::string d) { domain_ = std::move(d); }

  // The texts of the lines of one kind, in order.
  std::vector<std::string> texts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& l : recorder_->lines)
      if (l.kind == kind) out.push_back(l.text);
    return out;
  }
  void clearLines() { recorder_->lines.clear(); }

  void wait(double ms) { runtime_->advance(runtime_->now() + ms); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime_->advance(runtime_->nextTickTime());
  }
  void move(double x, double y) { runtime_->handle({rt::PointerInput::Kind::Move, {x, y}}); }
  void press() { runtime_->handle({rt::PointerInput::Kind::Press, runtime_->pointer()}); }
  void release() { runtime_->handle({rt::PointerInput::Kind::Release, runtime_->pointer()}); }
  void click(double x, double y) {
    move(x, y);
    press();
    release();
  }
  rt::Point centre(const std::string& path) {
    auto n = node(path);
    EXPECT_TRUE(n) << path << " is missing";
    if (!n) return {};
    const rt::Rect b = n->stageBounds();
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  // Clicks the centre of the element's stage bounds, whatever lies on top there.
  void tap(const std::string& path) {
    const rt::Point c = centre(path);
    click(c.x, c.y);
  }

  // Harness-style paths: "@root", "@screen", instance names and [N], joined by dots.
  rt::DisplayObjectPtr node(const std::string& path) {
    rt::DisplayObjectPtr cur;
    std::stringstream ss(path);
    std::string part;
    bool first = true;
    while (std::getline(ss, part, '.')) {
      if (first && part == "@root") {
        cur = runtime_->root();
      } else if (first && part == "@screen") {
        auto container = runtime_->root()->findElement<rt::Clip>("container");
        if (!container || container->numChildren() == 0) return nullptr;
        cur = container->childAt(0);
      } else {
        if (first) cur = runtime_->root();
        auto clip = std::dynamic_pointer_cast<rt::Clip>(cur);
        if (!clip) return nullptr;
        if (part.size() > 2 && part.front() == '[' && part.back() == ']') {
          const size_t i = std::stoul(part.substr(1, part.size() - 2));
          if (i >= clip->numChildren()) return nullptr;
          cur = clip->childAt(i);
        } else {
          cur = clip->childByName(part);
        }
      }
      if (!cur) return nullptr;
      first = false;
    }
    return cur;
  }
  template <class T>
  std::shared_ptr<T> as(const std::string& path) {
    return std::dynamic_pointer_cast<T>(node(path));
  }
  std::string screen() {
    auto s = node("@screen");
    return s ? s->symbolName() : "";
  }
  // Advances tick by tick until the current screen is `name`; false after ms.
  bool untilScreen(const std::string& name, double ms = 60000) {
    const double end = runtime_->now() + ms;
    while (screen() != name) {
      if (runtime_->now() >= end) return false;
      ticks(1);
    }
    return true;
  }

 private:
  rt::ClassRegistry classes_;
  std::shared_ptr<Recorder> recorder_;
  std::string domain_;
  std::shared_ptr<const rt::Library> library_;
  std::unique_ptr<rt::Runtime> runtime_;
};

}  // namespace testing_support
