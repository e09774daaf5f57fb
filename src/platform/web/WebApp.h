#pragma once

#include <memory>
#include <string>

#include "runtime/ClassRegistry.h"
#include "runtime/Library.h"
#include "runtime/Result.h"
#include "runtime/Runtime.h"
#include "web/WebSaveDialog.h"
#include "web/WebStage.h"

namespace web {

// The game in a browser page. The page owns the loop (its animation
// callback) and the events; each arrives here as one call.
class WebApp {
 public:
  // A library still Arriving goes on growing under the running game (see
  // rt::LibraryLoader::early) until libraryComplete().
  enum class LibraryState { Arriving, Complete };

  WebApp(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes, std::string domain,
         LibraryState state = LibraryState::Complete);

  // Input, as it comes: handled at once, inside the browser's own event,
  // rather than queued for the next frame step, so that what it starts (a
  // share sheet, a new tab) still counts as the player's gesture.
  void pointer(rt::PointerInput::Kind kind, rt::Point stage);
  // One animation frame at the page's clock; true when the canvas changed.
  bool frame(double pageMs, int width, int height);
  void saved(int token);
  void saveFailed(int token, const std::string& why);
  void invalidate() { stage_.invalidate(); }
  // The pause after a frame, of about `milliseconds`: the stage makes ready
  // what the next screens need (WebStage::prepare). True while it has more
  // to make.
  bool prepare(double milliseconds) { return stage_.prepare(runtime_, milliseconds); }
  void libraryComplete() { arriving_ = false; }
  // Whether the game's clock stands still until the rest of the library is in.
  bool waiting() const { return waiting_; }
  const rt::ClipPtr& root() const { return runtime_.root(); }

 private:
  std::shared_ptr<WebSaveDialog> dialog_;
  rt::Runtime runtime_;
  WebStage stage_;
  bool arriving_;
  bool waiting_ = false;
  double now_ = 0;
  double lastPageMs_ = -1;
  double offsetMs_ = 0;
  rt::Cursor cursor_ = rt::Cursor::Arrow;
};

}  // namespace web
