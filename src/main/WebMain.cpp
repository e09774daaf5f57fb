#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

#include "main/Game.h"
#include "web/Js.h"
#include "web/WebApp.h"
#include "web/WebInspector.h"

// The page calls these by name (Module._web_*); the game lives between
// web_start and the page's end.
namespace {

struct Game {
  rt::ClassRegistry classes = gameClasses();
  std::unique_ptr<web::WebApp> app;
  // Set once something was thrown out of the game: its state is then
  // unknown, so nothing reaches it again.
  bool stopped = false;
};

Game& game() {
  static Game g;
  return g;
}

std::string lastError;

void stop(const std::string& why) {
  game().stopped = true;
  mo_fault(("the game stopped on an unexpected fault: " + why).c_str());
}

// Runs one call in from the page; nothing thrown escapes into the browser.
template <typename F>
void guarded(F&& f) {
  if (game().stopped) return;
  try {
    f();
  } catch (const std::exception& e) {
    stop(e.what());
  } catch (...) {
    stop("an unknown fault");
  }
}

web::WebApp* app() { return game().stopped ? nullptr : game().app.get(); }

}  // namespace

extern "C" {

// Loads the library the page wrote under `dir` and starts the game; null
// when it runs, else a message naming the file and what is wrong.
EMSCRIPTEN_KEEPALIVE const char* web_start(const char* dir, const char* domain) {
  const char* answer = nullptr;
  guarded([&] {
    Game& g = game();
    if (g.app) return;
    // The browser build has no threads (see rt::LoadOptions::parseThreads).
    auto lib = loadGame(dir, g.classes, systemFontFolders(), 0);
    if (!lib) {
      lastError = lib.error();
      answer = lastError.c_str();
      return;
    }
    g.app = std::make_unique<web::WebApp>(lib.value(), g.classes, domain);
  });
  if (game().stopped) {
    lastError = "the game could not start";
    return lastError.c_str();
  }
  return answer;
}

// kind: 0 move, 1 press, 2 release; stage coordinates.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, double x, double y) {
  if (!app() || kind < 0 || kind > 2) return;
  guarded([&] { app()->pointer(static_cast<rt::PointerInput::Kind>(kind), rt::Point{x, y}); });
}

EMSCRIPTEN_KEEPALIVE int web_frame(double pageMs, int width, int height) {
  bool changed = false;
  if (app()) guarded([&] { changed = app()->frame(pageMs, width, height); });
  return changed ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_saved(int token) {
  if (app()) guarded([&] { app()->saved(token); });
}

EMSCRIPTEN_KEEPALIVE void web_save_failed(int token, const char* why) {
  if (app()) guarded([&] { app()->saveFailed(token, why ? why : "the picture could not be stored"); });
}

EMSCRIPTEN_KEEPALIVE void web_invalidate() {
  if (app()) guarded([&] { app()->invalidate(); });
}

// A JSON description of the element at a harness path; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_query(const char* path) {
  static std::string answer;
  answer = "{\"present\":0}";
  if (app()) guarded([&] { answer = web::WebInspector::describe(*app()->root(), path); });
  return answer.c_str();
}
}

int main() { return 0; }
