#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

#include "main/Game.h"
#include "runtime/LibraryLoader.h"
#include "web/Js.h"
#include "web/WebApp.h"
#include "web/WebInspector.h"

// The page calls these by name (Module._web_*); the game lives between
// web_start and the page's end.
namespace {

struct Game {
  rt::ClassRegistry classes = gameClasses();
  // The library as it arrives; the game starts on its first part.
  std::unique_ptr<rt::LibraryLoader> loader;
  std::shared_ptr<const rt::Library> library;
  bool complete = false;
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

// What web_load answers.
enum LoadAnswer { kLoadFault = -1, kLoadWaiting = 0, kLoadMore = 1, kLoadCanStart = 2, kLoadComplete = 3 };

// Begins loading the library the page writes under `dir`: its manifest,
// fonts, sounds and named files must be there; the symbol files may come
// later, each before web_load reads it. Null, or what is wrong.
EMSCRIPTEN_KEEPALIVE const char* web_begin(const char* dir) {
  const char* answer = nullptr;
  guarded([&] {
    Game& g = game();
    if (g.loader) return;
    // The browser build has no threads (see rt::LoadOptions::parseThreads).
    g.loader = std::make_unique<rt::LibraryLoader>(dir, g.classes, gameLoadOptions(systemFontFolders(), 0));
    if (auto r = g.loader->begin(); !r) {
      lastError = r.error();
      answer = lastError.c_str();
    }
  });
  if (game().stopped) {
    lastError = "the game could not start";
    return lastError.c_str();
  }
  return answer;
}

// One piece of the loading, a short task, with the first `filesIn` symbol
// files of the manifest in place: kLoadWaiting when the next piece needs a
// file that is not; kLoadCanStart once, when what is in can start the game
// (web_start); kLoadComplete once the whole library passed its checks (the
// game can start then too, if it has not). kLoadFault: web_fault says why.
EMSCRIPTEN_KEEPALIVE int web_load(int filesIn) {
  int answer = kLoadFault;
  guarded([&] {
    Game& g = game();
    if (!g.loader) return;
    if (g.complete) {
      answer = kLoadComplete;
      return;
    }
    if (auto next = g.loader->nextFile(); next && static_cast<int>(*next) >= filesIn) {
      answer = kLoadWaiting;
      return;
    }
    auto r = g.loader->step();
    if (!r) {
      lastError = r.error();
      return;
    }
    if (r.value() == rt::LibraryLoader::Progress::Done) {
      auto whole = g.loader->finish();
      if (!whole) {
        lastError = whole.error();
        return;
      }
      g.library = whole.value();
      g.complete = true;
      if (g.app) g.app->libraryComplete();
      answer = kLoadComplete;
      return;
    }
    answer = kLoadMore;
    // Asked at the end of each file: the check walks all that is in.
    if (!g.library && g.loader->nextFile()) {
      auto early = g.loader->early();
      if (!early) {
        lastError = early.error();
        return;
      }
      g.library = early.value();
      if (g.library) answer = kLoadCanStart;
    }
  });
  if (game().stopped) {
    lastError = "the game could not go on loading";
    return kLoadFault;
  }
  return answer;
}

EMSCRIPTEN_KEEPALIVE const char* web_fault() { return lastError.c_str(); }

// Starts the game on the library loaded so far (after web_load said it
// can); null when it runs, else a message.
EMSCRIPTEN_KEEPALIVE const char* web_start(const char* domain) {
  guarded([&] {
    Game& g = game();
    if (g.app || !g.library) return;
    g.app = std::make_unique<web::WebApp>(g.library, g.classes, domain,
                                          g.complete ? web::WebApp::LibraryState::Complete : web::WebApp::LibraryState::Arriving);
  });
  if (game().stopped) {
    lastError = "the game could not start";
    return lastError.c_str();
  }
  if (!game().app) {
    lastError = "the game's library is not in yet";
    return lastError.c_str();
  }
  return nullptr;
}

// Whether the game waits for the rest of its library, its clock held.
EMSCRIPTEN_KEEPALIVE int web_waiting() { return app() && app()->waiting() ? 1 : 0; }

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

// The page's pause after a frame, of about `ms`: 1 while the game has more
// to make ready in such pauses.
EMSCRIPTEN_KEEPALIVE int web_prepare(double ms) {
  bool more = false;
  if (app()) guarded([&] { more = app()->prepare(ms); });
  return more ? 1 : 0;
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
