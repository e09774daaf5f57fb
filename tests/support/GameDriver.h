#pragma once

// Runs the whole game in-process on a virtual clock, recording what it does
// to the outside world, for tests that drive it like a player.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/DeflatePngEncoder.h"
#include "headless/HarnessOutput.h"
#include "headless/HarnessPath.h"
#include "headless/HeadlessDebugLog.h"
#include "headless/HeadlessObserver.h"
#include "headless/HeadlessSaveDialog.h"
#include "headless/HeadlessSoundPlayer.h"
#include "headless/HeadlessUrlOpener.h"
#include "links/LinkTable.h"
#include "main/Game.h"
#include "render/CairoBitmapRenderer.h"
#include "runtime/Runtime.h"

namespace testing_support {

struct Line {
  double time;       // the runtime's clock when the line was written, unrounded
  std::string kind;  // as the harness writes it (trace, url, sound, pointer, screen, save, saved, cancelled), or fault
  std::string text;
};

using SaveMode = platform::HeadlessSaveDialog::Mode;

// What the game did, as lines, and the bytes of each picture it saved.
struct Record {
  std::vector<Line> lines;
  std::vector<std::vector<std::uint8_t>> saved;
};

// Takes the harness's output apart again as it is flushed, a line at a time,
// stamping each line with the exact time and keeping the bytes of each
// saved picture as it is stored. With a kind, every line is a line of that
// kind (the faults the log sends to the error stream).
class LineCapture : public std::stringbuf {
 public:
  LineCapture(Record& record, std::function<double()> clock, std::filesystem::path outDir, std::string kind = {})
      : record_(record), clock_(std::move(clock)), outDir_(std::move(outDir)), kind_(std::move(kind)) {}

 protected:
  int sync() override {
    std::string text = str();
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) take(text.substr(at, nl - at));
    str(text.substr(at));
    return 0;
  }

 private:
  void take(const std::string& line) {
    if (!kind_.empty()) {
      record_.lines.push_back({clock_(), kind_, line});
      return;
    }
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) {
      ADD_FAILURE() << "not a harness line: " << line;
      return;
    }
    Line l{clock_(), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    if (l.kind == "saved") {
      std::ifstream in(outDir_ / l.text, std::ios::binary);
      record_.saved.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    record_.lines.push_back(std::move(l));
  }

  Record& record_;
  std::function<double()> clock_;
  std::filesystem::path outDir_;
  std::string kind_;
};

inline rt::ClassRegistry allGameClasses() { return gameClasses(); }

// The game with the harness's own services: what it does to the outside
// world arrives as the harness would print it, pictures are stored in a
// folder of the driver's own, and paths are the harness's paths.
// A look the front end was asked to show, where and for what.
struct Answer {
  rt::Point at;
  rt::AnswerKind kind;
};

// The harness's observer, also keeping the looks a front end would show.
class AnswerRecorder : public platform::HeadlessObserver {
 public:
  AnswerRecorder(platform::HarnessOutput& output, std::function<const rt::DisplayObject*()> root,
                 std::vector<Answer>& answers, std::function<void()> scene)
      : HeadlessObserver(output, std::move(root)), answers_(answers), scene_(std::move(scene)) {}
  void answered(rt::Point at, rt::AnswerKind kind) override { answers_.push_back({at, kind}); }
  void sceneChanged() override { scene_(); }

 private:
  std::vector<Answer>& answers_;
  std::function<void()> scene_;
};

class GameDriver {
 public:
  explicit GameDriver(const std::string& assets, std::string domain = "localhost")
      : classes_(allGameClasses()),
        outDir_(std::filesystem::temp_directory_path() /
                ("game-driver-" + std::to_string(::getpid()) + "-" + std::to_string(serial()++))),
        capture_(
            record_, [this] { return now(); }, outDir_),
        faults_(
            record_, [this] { return now(); }, outDir_, "fault"),
        stream_(&capture_),
        faultStream_(&faults_),
        output_(stream_, [this] { return now(); }),
        domain_(std::move(domain)) {
    auto lib = loadGame(assets, classes_);
    if (!lib) {
      ADD_FAILURE() << lib.error();
      return;
    }
    library_ = lib.value();
    std::filesystem::create_directories(outDir_);
    dialog_ = std::make_shared<platform::HeadlessSaveDialog>(
        output_, outDir_.string(), [this](std::function<void()> f) { runtime_->post(std::move(f)); }, errors_);
    rt::Services s;
    s.log = std::make_shared<platform::HeadlessDebugLog>(output_, faultStream_);
    s.urlOpener = std::make_shared<platform::HeadlessUrlOpener>(output_);
    s.sound = std::make_shared<platform::HeadlessSoundPlayer>(output_);
    s.saveDialog = dialog_;
    s.observer = std::make_shared<AnswerRecorder>(
        output_, [this]() -> const rt::DisplayObject* { return runtime_ ? runtime_->root().get() : nullptr; }, answers_,
        [this] {
          // A front end blends once a frame, however many clips changed in it.
          if (sceneTimes_.empty() || sceneTimes_.back() != now()) sceneTimes_.push_back(now());
        });
    s.png = std::make_shared<platform::DeflatePngEncoder>();
    s.renderer = std::make_shared<platform::CairoBitmapRenderer>();
    s.domain = [this] { return domain_; };
    runtime_ = std::make_unique<rt::Runtime>(library_, classes_, s);
    runtime_->start();
  }
  ~GameDriver() {
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(outDir_, ec);
  }
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;
  bool ok() const { return runtime_ != nullptr; }
  rt::Runtime& runtime() { return *runtime_; }
  std::vector<Answer>& answers() { return answers_; }
  // The moments of the changes of scene a front end would have blended.
  std::vector<double>& sceneTimes() { return sceneTimes_; }
  int scenes() const { return static_cast<int>(sceneTimes_.size()); }
  std::vector<Line>& lines() { return record_.lines; }
  void setDomain(std::string d) { domain_ = std::move(d); }
  // How the save dialog answers from now on, as the harness's `dialog` command sets it.
  void setSaveMode(SaveMode mode) { dialog_->setMode(mode); }
  // The bytes of each picture the dialog stored, in order.
  const std::vector<std::vector<std::uint8_t>>& saved() const { return record_.saved; }

  // The texts of the lines of one kind, in order.
  std::vector<std::string> texts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& l : record_.lines)
      if (l.kind == kind) out.push_back(l.text);
    return out;
  }
  void clearLines() { record_.lines.clear(); }

  // With a hook, wait() goes a tick at a time and the hook runs after each
  // tick, as a front end paints after each frame.
  void everyFrame(std::function<void()> hook) { frameHook_ = std::move(hook); }
  void wait(double ms) {
    const double end = runtime_->now() + ms;
    if (frameHook_)
      while (runtime_->nextTickTime() <= end) ticks(1);
    runtime_->advance(end);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      runtime_->advance(runtime_->nextTickTime());
      if (frameHook_) frameHook_();
    }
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

  // The element a harness PATH names ("@screen.mcCheese.bal1"), or nullptr.
  rt::DisplayObjectPtr node(const std::string& path) {
    auto found = platform::resolvePath(*runtime_, path);
    return found ? found.value() : nullptr;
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
  double now() const { return runtime_ ? runtime_->now() : 0.0; }
  static int& serial() {
    static int n = 0;
    return n;
  }

  rt::ClassRegistry classes_;
  std::filesystem::path outDir_;
  Record record_;
  std::vector<Answer> answers_;
  std::vector<double> sceneTimes_;
  LineCapture capture_;
  LineCapture faults_;
  std::ostream stream_;
  std::ostream faultStream_;
  platform::HarnessOutput output_;
  std::ostringstream errors_;
  std::string domain_;
  std::shared_ptr<platform::HeadlessSaveDialog> dialog_;
  std::shared_ptr<const rt::Library> library_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::function<void()> frameHook_;
};

}  // namespace testing_support
