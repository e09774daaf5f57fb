/*
 * Turns the command line into one of four runs: the window, the headless harness, an asset check
 * or a single rendered frame. run() collects the options first, refuses combinations that don't
 * fit the chosen mode, opens the recorder if one is wanted, and only then loads the asset library
 * that all four modes need. Refused arguments leave through usage() with status 64, and failures
 * of files or the library with 1 or 2. The helpers return their status or error to run() instead
 * of exiting, so main() has one place to catch what is thrown.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "files/FileSaver.h"
#include "headless/HeadlessApp.h"
#include "main/Game.h"
#include "native/NativeApp.h"
#include "render/CairoBitmapRenderer.h"
#include "files/DeflatePngEncoder.h"
#include "runtime/PictureSize.h"
#include "runtime/Recorder.h"
#include "runtime/Runtime.h"

#ifndef MAKEOVER_DEFAULT_ASSETS
// A build can define its own folder. This fallback is a relative path, so it is looked up from the
// working directory the program is started in.
#define MAKEOVER_DEFAULT_ASSETS "assets"
#endif

namespace {

// Printed on stderr after a refused argument and on stdout for --help, where kHarnessHelp follows
// it.
constexpr const char* kUsage =
    "usage: makeover [--assets DIR] [--debug-log] [--reduced-motion] [RECORDER]  play in a window\n"
    "         (--debug-log: trace lines on stderr; --reduced-motion: blends as quick fades, still press looks)\n"
    "       makeover --headless [--script FILE] [--assets DIR] [--out DIR] [--domain TEXT]"
    " [--window-painter] [RECORDER]\n"
    "       makeover --check-assets [DIR]\n"
    "       makeover --render SYMBOL FRAME FILE [--scale S] [--assets DIR]\n"
    "RECORDER, for benchmarks and tests: --record FILE | --replay FILE | --signal-fd N\n";

// The script language in brief, for --help; docs/harness.md is the contract.
constexpr const char* kHarnessHelp =
    "\nheadless script, one command a line (the contract: docs/harness.md):\n"
    "  wait MS                        advance the virtual clock by MS ms\n"
    "  ticks N                        advance to the N-th next tick\n"
    "  until PATH FIELD VALUE [MS]    tick until a state field has VALUE\n"
    "  until-screen NAME [MS]         tick until screen NAME is shown\n"
    "  move X Y | press | release     the pointer, in stage pixels\n"
    "  click X Y                      move, press and release\n"
    "  tap PATH                       click the centre of PATH's bounds\n"
    "  sweep X1 Y1 X2 Y2 STEPS        STEPS moves, one tick after each\n"
    "  state PATH | tree [PATH]       print PATH's state line | the tree under it\n"
    "  screenshot FILE                the stage as a PNG file under --out\n"
    "  dialog accept [NAME] | dialog cancel | dialog fail   how the save dialog answers\n"
    "  monkey SEED EVENTS             random play from SEED, checking the game\n"
    "  print TEXT                     echo TEXT\n"
    "PATH: instance names joined by dots from the root; @root, @screen, [N].\n"
    "Output, a line each: TIME KIND REST; kinds trace screen url sound pointer\n"
    "save saved cancelled state tree screenshot monkey print error\n"
    "Exit status: 0 done, 1 script error, 2 asset library unusable, 64 command line refused.\n";

// Returns the status instead of exiting, so a caller can refuse and leave in one statement: return
// usage("...").
int usage(const std::string& why) {
  std::cerr << "makeover: " << why << "\n" << kUsage;
  return 64;
}

// An empty string means the option was not given. signalFd stays text here; makeRecorder() parses
// and checks it.
struct RecorderOptions {
  std::string record, replay, signalFd;
  bool any() const { return !record.empty() || !replay.empty() || !signalFd.empty(); }
};

// The runtime's recorder as the command line asks for it, or a message.
rt::Result<std::shared_ptr<rt::Recorder>> makeRecorder(const RecorderOptions& o) {
  auto recorder = std::make_shared<rt::Recorder>();
  // Replay is handled before record: the input file is parsed before the record file is opened
  // with trunc, which empties it.
  if (!o.replay.empty()) {
    std::ifstream in(o.replay);
    if (!in) return rt::Error{"--replay: cannot open " + o.replay};
    auto inputs = rt::Recorder::parse(in);
    if (!inputs) return rt::Error{"--replay: " + o.replay + ": " + inputs.error()};
    recorder->replay(std::move(*inputs));
  }
  if (!o.record.empty()) {
    // Shared because the recorder goes on writing after this function has returned; the replay
    // stream above can close at the end of its block.
    auto out = std::make_shared<std::ofstream>(o.record, std::ios::trunc);
    if (!*out) return rt::Error{"--record: cannot write " + o.record};
    recorder->recordTo(std::move(out));
  }
  if (!o.signalFd.empty()) {
    char* end = nullptr;
    // strtol reports overflow only through errno and doesn't clear it on success, so an old ERANGE
    // would reject a good number. The text must be used up as well: "7x" stops at the x and is
    // refused. The int limit is tested before the cast, and F_GETFD fails for a number that is not
    // an open descriptor.
    errno = 0;
    const long n = std::strtol(o.signalFd.c_str(), &end, 10);
    // 0 to 2 are the game's own input and output.
    if (*end || errno == ERANGE || n < 3 || n > std::numeric_limits<int>::max() ||
        ::fcntl(static_cast<int>(n), F_GETFD) < 0)
      return rt::Error{"--signal-fd: " + o.signalFd + " is not an open descriptor from 3 up"};
    const int fd = static_cast<int>(n);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // not handed on to a save dialog or a browser
    recorder->signalTo([fd](rt::Recorder::Signal signal) {
      // Name and newline go out in one write call. The result is dropped on purpose, so a failed
      // write is not reported to the game.
      const std::string line = std::string(rt::Recorder::name(signal)) + "\n";
      (void)!::write(fd, line.data(), line.size());
    });
  }
  return recorder;
}

// What load() fills: the class registry the library was loaded against, and the library itself.
// Window and harness must be given both from the same load.
struct Loaded {
  rt::ClassRegistry classes;
  std::shared_ptr<const rt::Library> library;
};

// Exit status 2 and the loader's message when the library cannot be used.
bool load(const std::string& dir, Loaded& out) {
  // The registry comes first because the loader is handed it along with the folder. After a
  // failure the classes are filled in but library is still null.
  out.classes = gameClasses();
  auto lib = ::loadGame(dir, out.classes, systemFontFolders());
  if (!lib) {
    std::cerr << "makeover: the asset library cannot be loaded: " << lib.error() << "\n";
    return false;
  }
  out.library = lib.value();
  return true;
}

std::string formatScale(double scale) {
  char text[32];
  // %g drops trailing zeros, so the message shows 2.5 where std::to_string would give 2.500000.
  // Its six significant digits fit easily into 32 characters.
  std::snprintf(text, sizeof text, "%g", scale);
  return text;
}

// One frame of one symbol, as art: no game code runs, so any symbol can be
// looked at on its own.
int render(const Loaded& game, const std::string& symbol, int frame, const std::string& file, double scale) {
  // Checked before create(), so a mistyped name ends with a message and status 2.
  if (!game.library->find(symbol)) {
    std::cerr << "makeover: the library has no symbol \"" << symbol << "\"\n";
    return 2;
  }
  // Left empty and passed in place of game.classes; this is what keeps the game's own classes out
  // of the picture.
  rt::ClassRegistry plain;
  rt::Services services;
  services.renderer = std::make_shared<platform::CairoBitmapRenderer>();
  services.png = std::make_shared<platform::DeflatePngEncoder>();
  rt::Runtime runtime(game.library, plain, services);
  auto node = runtime.create(symbol);
  // Only a clip has frames to go to. For any other kind of symbol the frame number has no effect.
  if (auto clip = std::dynamic_pointer_cast<rt::Clip>(node)) clip->gotoAndStop(frame);
  rt::Rect b = node->contentBounds();
  // A frame with nothing drawn still gives a picture: one stage pixel, so 1x1 at scale 1 and 4x4
  // at scale 4.
  if (b.empty()) b = rt::Rect{0, 0, 1, 1};
  // A bare parent for the symbol. The shift that brings the content to the top left corner is set
  // as the node's position within this parent, and the parent is what gets rendered.
  auto frameClip = std::make_shared<rt::Clip>(rt::ClipInit{&runtime, nullptr});
  frameClip->addChild(node);
  node->setPosition({-std::floor(b.left), -std::floor(b.top)});
  // Measured from the floored left edge, the same whole pixel the node is shifted by, then rounded
  // up so a partly covered last column is kept. With left -3.5, right 10.2 and scale 2, the floor
  // is -4, the width 14.2 * 2 = 28.4, and the picture 29 pixels wide.
  const double wide = std::ceil((b.right - std::floor(b.left)) * scale);
  const double high = std::ceil((b.bottom - std::floor(b.top)) * scale);
  // A cut picture would pass for the whole frame; the caller asked for one
  // that cannot be made, so say so rather than hand over its top-left part.
  if (!(wide <= rt::kMaxPictureSide && high <= rt::kMaxPictureSide)) {
    // A huge symbol could have more digits than fit here; snprintf then cuts the text instead of
    // writing past the end.
    char size[64];
    std::snprintf(size, sizeof size, "%.0fx%.0f", wide, high);
    return usage("--render: frame " + std::to_string(frame) + " of " + symbol + " at --scale " + formatScale(scale) +
                 " would be " + size + " pixels, over the " + std::to_string(rt::kMaxPictureSide) + "x" +
                 std::to_string(rt::kMaxPictureSide) + " picture cap; use a smaller --scale");
  }
  // Converted only after the cap check above, so both sides are already known to fit.
  const int w = rt::pictureSide(wide);
  const int h = rt::pictureSide(high);
  const rt::Bitmap bitmap = runtime.renderToBitmap(*frameClip, w, h, scale);
  auto png = runtime.encodePng(bitmap);
  if (!png) {
    std::cerr << "makeover: " << png.error() << "\n";
    return 1;
  }
  // "out/a.png" splits into "out" and "a.png". With no slash the folder is "." and, since npos + 1
  // wraps to 0, the name is the whole text.
  const std::string dir = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
  const std::string name = file.substr(file.rfind('/') + 1);
  auto saved = platform::saveFileAtomically(dir, name, png.value(), platform::Collision::Replace);
  if (!saved) {
    std::cerr << "makeover: " << saved.error() << "\n";
    return 1;
  }
  std::cout << file << " " << w << "x" << h << "\n";
  return 0;
}

}  // namespace

namespace {
int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string mode = "play", assets = MAKEOVER_DEFAULT_ASSETS;
  platform::HeadlessOptions headless;
  RecorderOptions recording;
  std::vector<std::string> positional;
  double scale = 1;
  bool debugLog = false, reducedMotion = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop doesn't read
    // it again. It doesn't look at the text: in "--out --headless" the folder is "--headless".
    // False means the option came last.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--headless" || a == "--check-assets" || a == "--render") {
      // Without its dashes the option is the mode name compared below. If several are given, the
      // last one wins.
      mode = a.substr(2);
    } else if (a == "--assets") {
      if (!value(assets)) return usage("--assets needs a folder");
    } else if (a == "--script") {
      if (!value(headless.script)) return usage("--script needs a file");
    } else if (a == "--out") {
      if (!value(headless.outDir)) return usage("--out needs a folder");
    } else if (a == "--domain") {
      if (!value(headless.domain)) return usage("--domain needs a text");
    } else if (a == "--window-painter") {
      headless.windowPainter = true;
    } else if (a == "--record") {
      if (!value(recording.record)) return usage("--record needs a file");
    } else if (a == "--replay") {
      if (!value(recording.replay)) return usage("--replay needs a file");
    } else if (a == "--signal-fd") {
      if (!value(recording.signalFd)) return usage("--signal-fd needs a number");
    } else if (a == "--scale") {
      std::string s;
      if (!value(s)) return usage("--scale needs a number");
      char* end = nullptr;
      scale = std::strtod(s.c_str(), &end);
      // The negated test also refuses "nan", for which both comparisons are false. An empty value
      // parses as 0 and fails scale > 0; "2x" fails because the x is left over.
      if (*end || !(scale > 0 && scale <= 16)) return usage("--scale needs a number from 0 to 16");
    } else if (a == "--debug-log") {
      debugLog = true;
    } else if (a == "--reduced-motion") {
      reducedMotion = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage << kHarnessHelp;
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  // From here on the whole line has been read, so an option may stand before or after the mode it
  // belongs to.
  if (mode == "check-assets" && !positional.empty()) assets = positional[0];
  if (headless.windowPainter && mode != "headless") return usage("--window-painter is for the harness");
  if (reducedMotion && mode != "play") return usage("--reduced-motion is for the window");
  if (recording.any() && mode != "play" && mode != "headless")
    return usage("--record, --replay and --signal-fd are for the window and the harness");
  // Stays null when no recorder option was given, and is passed on like that.
  std::shared_ptr<rt::Recorder> recorder;
  if (recording.any()) {
    auto made = makeRecorder(recording);
    if (!made) {
      std::cerr << "makeover: " << made.error() << "\n";
      return 1;
    }
    recorder = *made;
  }

  Loaded game;
  if (!load(assets, game)) return 2;

  if (mode == "check-assets") {
    std::cout << "makeover: " << game.library->directory() << ": " << game.library->symbols().size()
              << " symbols, all checks passed\n";
    return 0;
  }
  if (mode == "render") {
    if (positional.size() != 3) return usage("--render needs SYMBOL FRAME FILE");
    char* end = nullptr;
    // Cleared for the same reason as in makeRecorder(). Where long has 64 bits, 4294967297 parses
    // without ERANGE yet would typically become frame 1 as an int, hence the separate upper limit.
    errno = 0;
    const long frame = std::strtol(positional[1].c_str(), &end, 10);
    // Past the int range the frame would wrap onto another one.
    if (*end || positional[1].empty() || errno == ERANGE || frame < 1 || frame > std::numeric_limits<int>::max())
      return usage("FRAME must be a whole number from 1 to " + std::to_string(std::numeric_limits<int>::max()));
    return render(game, positional[0], static_cast<int>(frame), positional[2], scale);
  }
  if (mode == "headless") {
    if (auto domain = checkDomain(headless.domain); !domain) return usage("--domain: " + domain.error());
    headless.recorder = recorder;
    return platform::runHeadless(game.library, game.classes, headless);
  }
  if (!positional.empty()) return usage("unexpected argument " + positional[0]);
  platform::NativeOptions window;
  window.recorder = recorder;
  window.debugLog = debugLog;
  window.reducedMotion = reducedMotion;
  // The window's own result becomes the exit status, as the harness's does above.
  return platform::runNative(game.library, game.classes, window);
}

}  // namespace

// The game's code asserts what it relies on; anything thrown past that
// (a full disk, memory running out) still ends with a message, not an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "makeover: stopped by an unexpected fault: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "makeover: stopped by an unexpected fault\n";
  }
  // Reached only from the two handlers above. 70 differs from the 0, 1, 2 and 64 this file returns
  // itself.
  return 70;
}
