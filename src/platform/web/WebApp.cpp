#include "web/WebApp.h"

#include <algorithm>

#include "runtime/RuntimeObserver.h"
#include "web/CanvasBitmapRenderer.h"
#include "web/CanvasPngEncoder.h"
#include "web/ConsoleLog.h"
#include "web/Js.h"
#include "web/WebSoundPlayer.h"
#include "web/WebUrlOpener.h"

namespace web {

namespace {

// After the page was hidden (animation frames stop) the game resumes where
// it was instead of racing through every tick it missed.
constexpr double kMaxCatchUpMs = 250;

// The runtime's answers and changes of scene, for the page's overlay.
class PageFeel : public rt::RuntimeObserver {
 public:
  void answered(rt::Point at, rt::AnswerKind kind) override {
    mo_answered(at.x, at.y, kind == rt::AnswerKind::Drop ? 1 : 0);
  }
  void sceneChanged() override { mo_scene_changed(); }
};

rt::Services services(const std::shared_ptr<WebSaveDialog>& dialog, std::string domain) {
  rt::Services s;
  s.sound = std::make_shared<WebSoundPlayer>();
  s.saveDialog = dialog;
  s.urlOpener = std::make_shared<WebUrlOpener>();
  s.log = std::make_shared<ConsoleLog>();
  s.png = std::make_shared<CanvasPngEncoder>();
  s.renderer = std::make_shared<CanvasBitmapRenderer>();
  s.domain = [domain = std::move(domain)] { return domain; };
  s.observer = std::make_shared<PageFeel>();
  return s;
}

}  // namespace

WebApp::WebApp(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes, std::string domain,
               LibraryState state)
    : dialog_(std::make_shared<WebSaveDialog>()),
      runtime_(std::move(library), classes, services(dialog_, domain)),
      arriving_(state == LibraryState::Arriving) {
  runtime_.start();
}

void WebApp::pointer(rt::PointerInput::Kind kind, rt::Point stage) { runtime_.handle(rt::PointerInput{kind, stage}); }

bool WebApp::frame(double pageMs, int width, int height) {
  // Game time is page time less the stalls, so it stays exact (a tick
  // lands on its own millisecond) instead of summing rounded steps.
  if (lastPageMs_ < 0) {
    offsetMs_ = pageMs;
  } else if (pageMs - lastPageMs_ > kMaxCatchUpMs) {
    offsetMs_ += pageMs - lastPageMs_ - kMaxCatchUpMs;
  }
  lastPageMs_ = pageMs;
  const double target = std::max(now_, pageMs - offsetMs_);
  waiting_ = false;
  if (!arriving_) {
    now_ = target;
    runtime_.frame(now_);
  } else {
    // The first part of the library holds the root's first frame and what
    // it shows; the rest is what the root goes on to. So while the rest is
    // on its way, the clock runs tick by tick and stops before one that
    // would move a playing root on, and what was held is not caught up.
    const rt::Clip& root = *runtime_.root();
    while (runtime_.nextTickTime() <= target && !(root.isPlaying() && root.totalFrames() > 1)) {
      now_ = runtime_.nextTickTime();
      runtime_.frame(now_);
    }
    if (runtime_.nextTickTime() <= target) {
      waiting_ = true;
      offsetMs_ = pageMs - now_;
    } else {
      now_ = target;
      runtime_.frame(now_);
    }
  }
  if (const rt::Cursor c = runtime_.cursor(); c != cursor_) {
    cursor_ = c;
    mo_cursor(static_cast<int>(c));
  }
  return stage_.paint(runtime_, width, height);
}

void WebApp::saved(int token) {
  if (dialog_->handedOver(token)) runtime_.drainPosted();
}

void WebApp::saveFailed(int token, const std::string& why) {
  if (dialog_->failed(token, why)) runtime_.drainPosted();
}

}  // namespace web
