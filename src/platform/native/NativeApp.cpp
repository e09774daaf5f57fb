#include "native/NativeApp.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files/DeflatePngEncoder.h"
#include "native/DesktopMotion.h"
#include "native/NativeSaveDialog.h"
#include "native/SdlAudio.h"
#include "native/StderrLog.h"
#include "native/SystemUrlOpener.h"
#include "render/CairoBitmapRenderer.h"
#include "render/FeelOverlay.h"
#include "render/Letterbox.h"
#include "render/StageSurface.h"
#include "runtime/Runtime.h"

namespace platform {

namespace {

constexpr const char* kTitle = "Glow Up Makeover";
// After a stall (a dragged window, a suspended laptop) the game resumes
// where it was instead of racing through every tick it missed.
constexpr double kMaxCatchUpMs = 250;
constexpr Uint32 kIdleFrameMs = 16;
// What the pause before a frame keeps free when pictures of art are made
// in it: the making can run a little over what it is given.
constexpr double kPrepareMarginMs = 4;
// Pictures the layer cache let go leave their memory in the allocator's
// arenas, resident, unless it is handed back: past this many bytes of them
// the idle loop hands it back, at most once per kTrimEveryMs. At the title
// that is 5 MB of the window's 62.
constexpr std::uint64_t kTrimBytes = 1 << 20;
constexpr Uint64 kTrimEveryMs = 2000;

// A variable of the environment set for a while, then put back as it was,
// so that the programs the game starts later (the save dialog, the browser)
// are given the environment the game was.
class EnvironmentFor {
 public:
  EnvironmentFor(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    ::setenv(name, value, 1);
  }
  ~EnvironmentFor() {
    if (was_) {
      ::setenv(name_, was_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentFor(const EnvironmentFor&) = delete;
  EnvironmentFor& operator=(const EnvironmentFor&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Where the bus library looks for the session bus when no address is given.
bool sessionBusInRuntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return false;
  std::error_code ec;
  return std::filesystem::is_socket(std::filesystem::path(dir) / "bus", ec);
}

// Setting up the video system is most of what the window adds to start-up;
// two parts of it are of no use to this game, which takes no typing.
bool startVideo() {
  // The X input method reads the system's whole table of compose sequences
  // (thousands of lines) for typed text; an empty table is read at once.
  EnvironmentFor compose("XCOMPOSEFILE", "/dev/null");
  // With no session bus named nor in its usual place, asking for one starts
  // a program to look for it, and perhaps a bus of its own that nothing else
  // is on. SDL asks the bus only about input methods and the screen saver,
  // which such a bus would not know of; a bus that can be found is used.
  std::optional<EnvironmentFor> bus;
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !sessionBusInRuntimeDir())
    bus.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
}

struct SdlSession {
  bool ok = startVideo();
  ~SdlSession() { SDL_Quit(); }
};

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
using WindowPtr = std::unique_ptr<SDL_Window, Deleter<SDL_Window, SDL_DestroyWindow>>;
using CursorPtr = std::unique_ptr<SDL_Cursor, Deleter<SDL_Cursor, SDL_FreeCursor>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Deleter<SDL_Surface, SDL_FreeSurface>>;

// Shows the stage's picture in the window's own pixel buffer, at the
// window's size in device pixels so high-density screens stay crisp. The
// picture is painted on the CPU anyway: handing it to a GPU context costs a
// software GL library's worth of memory where there is no GPU driver, and a
// whole-picture upload every frame where there is one. Only what changed is
// copied and sent to the display.
class Screen {
 public:
  explicit Screen(SDL_Window* window) : window_(window) {}
  // The window's buffer, or nullptr (with a message once) when it has none.
  SDL_Surface* target() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s && !warned_) {
      std::cerr << "window: cannot draw into the window: " << SDL_GetError() << '\n';
      warned_ = true;
    }
    if (s) warned_ = false;
    return s;
  }
  void show(const StageSurface& stage, int w, int h, bool whole, FeelOverlay& feel, double nowMs) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target || !stage.pixels()) return;
    if (!source_ || source_->pixels != stage.pixels() || source_->w != w || source_->h != h) {
      source_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(stage.pixels()), w, h, 32,
                                                       stage.stride(), SDL_PIXELFORMAT_ARGB8888));
      if (!source_) return;
      SDL_SetSurfaceBlendMode(source_.get(), SDL_BLENDMODE_NONE);
    }
    rects_.clear();
    if (whole) {
      rects_.push_back({0, 0, w, h});
    } else {
      for (const auto& r : stage.changed()) rects_.push_back({r.x, r.y, r.w, r.h});
    }
    // What the looks and blends covered comes back from the stage's picture
    // before they are drawn again over it.
    const bool feeling = feel.active(nowMs);
    if (feeling)
      for (const auto& a : feel.areas(nowMs, w, h)) rects_.push_back({a.x, a.y, a.w, a.h});
    for (SDL_Rect r : rects_) {
      SDL_Rect to = r;
      SDL_BlitSurface(source_.get(), &r, target, &to);
    }
    if (feeling) compose(target, feel, nowMs);
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

 private:
  // Over the window's own pixels, when they are a layout cairo draws on.
  static void compose(SDL_Surface* target, FeelOverlay& feel, double nowMs) {
    const Uint32 f = target->format->format;
    if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    cairo_surface_t* glass = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_RGB24, target->w, target->h, target->pitch);
    cairo_t* cr = cairo_create(glass);
    feel.compose(cr, nowMs);
    cairo_destroy(cr);
    cairo_surface_flush(glass);
    cairo_surface_destroy(glass);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }

  SDL_Window* window_;
  SurfacePtr source_;
  std::vector<SDL_Rect> rects_;
  bool warned_ = false;
};

class CursorState {
 public:
  CursorState()
      : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)),
        hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)) {}
  void show(rt::Cursor c) {
    if (c == current_) return;
    current_ = c;
    if (c == rt::Cursor::Hidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_Cursor* cursor = c == rt::Cursor::Hand ? hand_.get() : arrow_.get();
    if (cursor) SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
  }

 private:
  CursorPtr arrow_, hand_;
  rt::Cursor current_ = rt::Cursor::Arrow;
};

// Window points (what SDL reports for the mouse) to stage coordinates.
rt::Point toStage(SDL_Window* window, const rt::Library& lib, double wx, double wy) {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetWindowSizeInPixels(window, &dw, &dh);
  const double px = wx * dw / std::max(ww, 1);
  const double py = wy * dh / std::max(wh, 1);
  return Letterbox::fit(dw, dh, lib.width(), lib.height()).toStage({px, py});
}

// Hands the runtime's answers and changes of scene to the window's overlay,
// in the picture's pixels.
class WindowFeel : public rt::RuntimeObserver {
 public:
  WindowFeel(FeelOverlay& overlay, const StageSurface& stage, const rt::Library& lib, const double& nowMs)
      : overlay_(overlay), stage_(stage), lib_(lib), now_(nowMs) {}
  void answered(rt::Point at, rt::AnswerKind kind) override {
    cairo_surface_t* s = stage_.surface();
    if (!s) return;
    const Letterbox box = Letterbox::fit(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                                         lib_.width(), lib_.height());
    overlay_.answered({box.offsetX + at.x * box.scale, box.offsetY + at.y * box.scale}, box.scale, kind, now_);
  }
  // The stage's picture still holds the frame shown last.
  void sceneChanged() override { overlay_.sceneChanged(stage_.surface(), now_); }

 private:
  FeelOverlay& overlay_;
  const StageSurface& stage_;
  const rt::Library& lib_;
  const double& now_;
};

}  // namespace

int runNative(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes, const NativeOptions& opts) {
  SdlSession sdl;
  if (!sdl.ok) {
    std::cerr << "window: cannot start the video system: " << SDL_GetError() << '\n';
    return 1;
  }
  // With no display SDL falls back to drawing off screen: the game would run
  // with nobody able to see it. Only an explicit request gets those drivers.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    std::cerr << "window: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)\n";
    return 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opts.window == NativeOptions::Window::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowPtr window(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, library->width(),
                                    library->height(), flags));
  if (!window) {
    std::cerr << "window: cannot open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  // The window's buffer stays a plain shared-memory image, never a texture
  // behind SDL's back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Screen screen(window.get());
  if (!screen.target()) return 1;

  StageSurface stage;
  CursorState cursor;
  FeelOverlay feel;
  DesktopMotion motion(opts.reducedMotion, DesktopMotion::desktopSources());
  double now = 0;
  {
    auto audio = std::make_shared<SdlAudio>(library->sounds());
    auto dialog = std::make_shared<NativeSaveDialog>();
    auto opener = std::make_shared<SystemUrlOpener>();
    rt::Services services;
    services.sound = audio;
    services.saveDialog = dialog;
    services.urlOpener = opener;
    services.log = std::make_shared<StderrLog>(opts.debugLog);
    services.png = std::make_shared<DeflatePngEncoder>();
    services.renderer = std::make_shared<CairoBitmapRenderer>();
    services.domain = [domain = opts.domain] { return domain; };
    services.observer = std::make_shared<WindowFeel>(feel, stage, *library, now);

    rt::Runtime runtime(library, classes, services);
    runtime.setRecorder(opts.recorder);
    runtime.start();

    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    std::uint64_t shownTick = ~std::uint64_t{0};
    bool dirty = true;    // the stage may have changed
    bool exposed = true;  // the window needs the picture again
    bool quit = false;
    SDL_FingerID finger = 0;
    bool touching = false;
    std::uint64_t trimmedAt = 0;  // stage.layers().released() at the last trim
    Uint64 trimmedWhen = 0;

    // Input is gathered over one pass of the event queue and handed to the
    // runtime with the frame's time, in the order it came.
    std::vector<rt::PointerInput> input;
    auto pointer = [&](rt::PointerInput::Kind kind, double wx, double wy) {
      input.push_back(rt::PointerInput{kind, toStage(window.get(), *library, wx, wy)});
    };

    while (!quit) {
      const Uint64 frameStart = SDL_GetPerformanceCounter();
      input.clear();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT:
            quit = true;
            break;
          case SDL_WINDOWEVENT:
            exposed = dirty = true;
            break;
          case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer(rt::PointerInput::Kind::Move, e.motion.x, e.motion.y);
            break;
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer(rt::PointerInput::Kind::Move, e.button.x, e.button.y);
            pointer(e.type == SDL_MOUSEBUTTONDOWN ? rt::PointerInput::Kind::Press : rt::PointerInput::Kind::Release,
                    e.button.x, e.button.y);
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION:
          case SDL_FINGERUP: {
            // Only the first finger on the glass drives the pointer until it lifts.
            if (e.type == SDL_FINGERDOWN && !touching) {
              touching = true;
              finger = e.tfinger.fingerId;
            } else if (!touching || e.tfinger.fingerId != finger) {
              break;
            }
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window.get(), &ww, &wh);
            const double wx = e.tfinger.x * ww, wy = e.tfinger.y * wh;
            pointer(rt::PointerInput::Kind::Move, wx, wy);
            if (e.type == SDL_FINGERDOWN) pointer(rt::PointerInput::Kind::Press, wx, wy);
            if (e.type == SDL_FINGERUP) {
              pointer(rt::PointerInput::Kind::Release, wx, wy);
              touching = false;
            }
            break;
          }
          default:
            break;
        }
      }
      if (quit) break;

      const Uint64 counter = SDL_GetPerformanceCounter();
      now += std::min(static_cast<double>(counter - last) * 1000.0 / static_cast<double>(freq), kMaxCatchUpMs);
      last = counter;
      // Platform answers are collected first so that the frame runs them.
      dialog->poll();
      opener->poll();
      if (auto m = motion.poll()) feel.setMotion(*m);
      if (!input.empty()) dirty = true;
      runtime.frame(now, input);
      cursor.show(runtime.cursor());

      if (runtime.ticks() != shownTick || feel.active(now)) dirty = true;
      if (!dirty) {
        const double untilTick = runtime.nextTickTime() - now;
        // The frames after a new screen copy the art the first ones drew,
        // if its pictures are made while no frame is due.
        if (stage.preparing() && untilTick > kPrepareMarginMs + 1 &&
            stage.prepare(runtime, std::min(untilTick - kPrepareMarginMs, StageSurface::kPrepareMs)))
          continue;
#ifdef __GLIBC__
        if (stage.layers().released() - trimmedAt >= kTrimBytes && SDL_GetTicks64() - trimmedWhen >= kTrimEveryMs) {
          malloc_trim(0);
          trimmedAt = stage.layers().released();
          trimmedWhen = SDL_GetTicks64();
        }
#endif
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(untilTick, 1.0, double{kIdleFrameMs})));
        continue;
      }
      // The buffer follows the window's size; asking for it after a resize
      // makes a new one, whose pixels must all be shown again.
      SDL_Surface* target = screen.target();
      if (!target || target->w <= 0 || target->h <= 0) {
        SDL_Delay(kIdleFrameMs);
        continue;
      }
      const int dw = target->w, dh = target->h;
      const bool changed = stage.paint(runtime, dw, dh);
      shownTick = runtime.ticks();
      dirty = false;
      if (changed || exposed) {
        screen.show(stage, dw, dh, exposed, feel, now);
        runtime.shown();
      } else if (feel.active(now)) {
        screen.show(stage, dw, dh, false, feel, now);
      }
      exposed = false;
      // Nothing here waits for the display, so the loop paces itself.
      const Uint64 spent = (SDL_GetPerformanceCounter() - frameStart) * 1000 / freq;
      if (spent < kIdleFrameMs) SDL_Delay(static_cast<Uint32>(kIdleFrameMs - spent));
    }
  }
  return 0;
}

}  // namespace platform
