#include <emscripten.h>

#include <memory>
#include <string>

#include "main/Game.h"
#include "web/WebApp.h"
#include "web/WebInspector.h"

// The page calls these by name (Module._web_*); the game lives between
// web_start and the page's end.
namespace {

struct Game {
  rt::ClassRegistry classes = gameClasses();
  std::unique_ptr<web::WebApp> app;
};

Game& game() {
  static Game g;
  return g;
}

std::string lastError;

}  // namespace

extern "C" {

// Loads the library the page wrote under `dir` and starts the game; null
// when it runs, else a message naming the file and what is wrong.
EMSCRIPTEN_KEEPALIVE const char* web_start(const char* dir, const char* domain) {
  Game& g = game();
  if (g.app) return nullptr;
  auto lib = loadGame(dir, g.classes);
  if (!lib) {
    lastError = lib.error();
    return lastError.c_str();
  }
  g.app = std::make_unique<web::WebApp>(lib.value(), g.classes, domain);
  return nullptr;
}

// kind: 0 move, 1 press, 2 release; stage coordinates.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, double x, double y) {
  if (!game().app || kind < 0 || kind > 2) return;
  game().app->pointer(static_cast<rt::PointerInput::Kind>(kind), rt::Point{x, y});
}

EMSCRIPTEN_KEEPALIVE int web_frame(double pageMs, int width, int height) {
  return game().app && game().app->frame(pageMs, width, height) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_saved(int token) {
  if (game().app) game().app->saved(token);
}

EMSCRIPTEN_KEEPALIVE void web_invalidate() {
  if (game().app) game().app->invalidate();
}

// A JSON description of the element at a harness path; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_query(const char* path) {
  static std::string answer;
  answer = game().app ? web::WebInspector::describe(*game().app->root(), path) : std::string("{\"present\":0}");
  return answer.c_str();
}
}

int main() { return 0; }
