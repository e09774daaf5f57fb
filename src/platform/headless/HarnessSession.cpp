/*
 * Drives a game from a text script with no window and reports what happens as time-stamped lines.
 * The constructor builds the services the game talks to, then the runtime that uses them. run()
 * starts the game and feeds the script to execute() line by line, which picks a handler by the
 * first word. Handlers move the clock and deliver input through the runtime's frame(), so game
 * time passes only as far as the script asks. A handler returns its error instead of printing it,
 * and run() reports the first one and stops.
 */
#include "headless/HarnessSession.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "headless/HarnessFiles.h"
#include "headless/HarnessMonkey.h"
#include "headless/HarnessNumber.h"
#include "headless/HarnessPath.h"
#include "headless/HarnessScript.h"
#include "headless/HarnessState.h"
#include "headless/HeadlessDebugLog.h"
#include "headless/HeadlessObserver.h"
#include "headless/HeadlessSaveDialog.h"
#include "headless/HeadlessSoundPlayer.h"
#include "headless/HeadlessUrlOpener.h"
#include "render/CairoBitmapRenderer.h"
#include "render/WindowShot.h"
#include "files/DeflatePngEncoder.h"

namespace platform {

namespace {

// Used by `until` and `until-screen` when the script gives no limit of its own.
constexpr double kDefaultLimitMs = 60000;
// Far beyond any real script; keeps tick arithmetic clear of overflow.
constexpr double kMaxMs = 1e12;
// Bounds ticks, sweep steps and monkey events, but not the monkey's seed.
constexpr std::uint64_t kMaxCount = 1000000000;

rt::Error fail(std::string message) { return rt::Error{std::move(message)}; }

std::string inQuotes(std::string_view s) {
  std::string q(1, '\'');
  q += s;
  q += '\'';
  return q;
}

// `what` names the argument in the message: "12px" for X gives "malformed number '12px' for X".
rt::Result<double> number(std::string_view text, std::string_view what) {
  const auto v = parseNumber(text);
  if (!v) return fail("malformed number " + inQuotes(text) + " for " + std::string(what));
  return *v;
}

// Both ends are allowed, 0 and kMaxMs. Malformed text keeps the message from number().
rt::Result<double> duration(std::string_view text, std::string_view what) {
  auto v = number(text, what);
  if (!v) return v;
  if (*v < 0 || *v > kMaxMs) return fail(std::string(what) + " out of range: " + std::string(text));
  return v;
}

// Digits only, so "-1" and "2.0" are malformed rather than out of range. A number too big for 64
// bits is also called malformed, since parseCount gives nothing for it.
rt::Result<std::uint64_t> count(std::string_view text, std::string_view what) {
  const auto v = parseCount(text);
  if (!v) return fail("malformed number " + inQuotes(text) + " for " + std::string(what) + " (a whole number)");
  if (*v > kMaxCount) return fail(std::string(what) + " out of range: " + std::string(text));
  return *v;
}

// w still holds the command word, so the arguments number w.size() - 1. w must not be empty or
// that wraps round; execute() returns early on a line without words. Once this succeeds, a handler
// may index w[1] to w[least] without looking, and must test the size for the rest.
rt::Result<void> arity(const std::vector<std::string_view>& w, size_t least, size_t most, std::string_view usage) {
  if (w.size() - 1 < least || w.size() - 1 > most)
    return fail((w.size() - 1 < least ? "missing arguments: " : "too many arguments: ") + std::string("usage: ") +
                std::string(usage));
  return {};
}

}  // namespace

// The services are built before the runtime they report on, so the clock reads 0 and the
// observer's root is null until runtime_ is set.
HarnessSession::HarnessSession(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes,
                               const HeadlessOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), err_(err), output_(out, [this] { return runtime_ ? runtime_->now() : 0.0; }) {
  // Settled before the dialog takes the path, so saves, screenshots and run() all use the same
  // folder.
  if (options_.outDir.empty()) options_.outDir = ".";
  // This callback uses runtime_ without a null check, so the dialog may post only once the runtime
  // exists.
  dialog_ = std::make_shared<HeadlessSaveDialog>(
      output_, options_.outDir, [this](std::function<void()> fn) { runtime_->post(std::move(fn)); }, err_);
  rt::Services services;
  // The session keeps its own pointers to the sound player and the dialog because commands reach
  // them later: `monkey` counts playbacks and `dialog` sets the answer.
  sound_ = std::make_shared<HeadlessSoundPlayer>(output_);
  services.sound = sound_;
  services.saveDialog = dialog_;
  services.urlOpener = std::make_shared<HeadlessUrlOpener>(output_);
  services.log = std::make_shared<HeadlessDebugLog>(output_, err_);
  services.png = std::make_shared<DeflatePngEncoder>();
  services.renderer = std::make_shared<CairoBitmapRenderer>();
  services.observer = std::make_shared<HeadlessObserver>(
      output_, [this]() -> const rt::DisplayObject* { return runtime_ ? runtime_->root().get() : nullptr; });
  services.domain = [domain = options_.domain] { return domain; };
  // The services are moved away here, so all of them must be filled in above.
  runtime_ = std::make_unique<rt::Runtime>(std::move(library), classes, std::move(services));
  runtime_->setRecorder(options_.recorder);
}

// Output is closed first, which drops whatever the teardown reports. The runtime then goes while
// the other members still exist, because its services were given output_ and callbacks into this
// session.
HarnessSession::~HarnessSession() {
  output_.close();
  runtime_.reset();
}

// Returns 0 when the script was read to its end and 1 at the first failure, after which no further
// line is executed.
int HarnessSession::run(std::istream& script) {
  std::error_code ec;
  // A folder that already exists is no error. This runs before the game starts, so a bad folder
  // fails at time 0.
  std::filesystem::create_directories(options_.outDir, ec);
  if (ec) {
    const std::string message = "cannot create the output folder " + options_.outDir + ": " + ec.message();
    output_.line("error", message);
    err_ << message << '\n' << std::flush;
    return 1;
  }
  int lineNo = 0;
  auto report = [&](const std::string& message) {
    output_.line("error", message);
    err_ << "script line " << lineNo << ": " << message << '\n' << std::flush;
    output_.close();
    return 1;
  };
  // Whatever the game's code throws ends the run with a message, not an abort.
  try {
    runtime_->start();
    runtime_->drainPosted();
    std::string line;
    for (ScriptLine read; (read = readScriptLine(script, line)) != ScriptLine::End;) {
      ++lineNo;
      // The rest of such a line is still unread, and reading on would take its tail for a new
      // command.
      if (read == ScriptLine::TooLong)
        return report("the line is longer than " + std::to_string(kMaxScriptLine) + " characters");
      const auto done = execute(line);
      // Drained before the result is looked at, so what a failed command had already set off is
      // still reported ahead of its error.
      runtime_->drainPosted();
      if (!done) return report(done.error());
    }
  } catch (const std::exception& e) {
    return report(std::string("the game failed: ") + e.what());
  }
  // A read error ends the loop just as the end of the script does; without this test a script cut
  // short would count as a success.
  if (script.bad()) return report("cannot read the script");
  output_.close();
  return 0;
}

// Blank and comment-only lines have no words and succeed. The words are views into `line`, which
// must stay unchanged until the handler returns.
rt::Result<void> HarnessSession::execute(std::string_view line) {
  const HarnessScript parsed = HarnessScript::parse(line);
  const Words& w = parsed.words;
  if (w.empty()) return {};
  const std::string_view cmd = w[0];
  if (cmd == "wait") return wait(w);
  if (cmd == "ticks") return ticks(w);
  if (cmd == "until") return until(w);
  if (cmd == "until-screen") return untilScreen(w);
  if (cmd == "move") return move(w);
  // Neither takes a position: both act where the runtime's pointer stands, so a script moves there
  // first.
  if (cmd == "press" || cmd == "release") {
    if (auto ok = arity(w, 0, 0, cmd); !ok) return ok;
    pointer(cmd == "press" ? rt::PointerInput::Kind::Press : rt::PointerInput::Kind::Release, runtime_->pointer());
    return {};
  }
  if (cmd == "click") return click(w);
  if (cmd == "tap") return tap(w);
  if (cmd == "sweep") return sweep(w);
  if (cmd == "state") return state(w);
  if (cmd == "tree") return tree(w);
  if (cmd == "screenshot") return screenshot(w);
  if (cmd == "dialog") return dialog(w);
  if (cmd == "monkey") return monkey(w);
  // Takes `rest` rather than the words, so the spacing inside the text survives.
  if (cmd == "print") {
    output_.line("print", parsed.rest);
    return {};
  }
  return fail("unknown command " + inQuotes(cmd));
}

rt::Result<void> HarnessSession::wait(const Words& w) {
  if (auto ok = arity(w, 1, 1, "wait MS"); !ok) return ok;
  auto ms = duration(w[1], "wait");
  if (!ms) return fail(ms.error());
  // Relative to the current clock: at 40, `wait 60` asks for a frame at 100.
  runtime_->frame(runtime_->now() + *ms);
  return {};
}

rt::Result<void> HarnessSession::ticks(const Words& w) {
  if (auto ok = arity(w, 1, 1, "ticks N"); !ok) return ok;
  auto n = count(w[1], "ticks");
  if (!n) return fail(n.error());
  // With 10 ticks done, `ticks 3` goes to the time of tick 13, wherever between ticks the clock
  // stood. For 0 the target would be a tick already run, possibly behind the clock, so nothing is
  // done.
  if (*n > 0) runtime_->frame(runtime_->tickTime(runtime_->ticks() + *n));
  return {};
}

// Tests the condition first, so one that already holds takes no time, then again after each single
// tick so that a state lasting one tick is not missed. With the clock at 0, a limit of 100 and
// ticks at 40, 80 and 120, it tests at 0, 40 and 80, then moves to 100 and fails. `describe` runs
// after that last move, so the message shows the state at the deadline.
template <class Holds, class Describe>
rt::Result<void> HarnessSession::advanceUntil(double limitMs, Holds holds, Describe describe) {
  const double deadline = runtime_->now() + limitMs;
  while (!holds()) {
    // Ticks landing on the deadline itself still count; a timeout leaves the
    // clock at the deadline, the whole time limit having passed.
    if (runtime_->nextTickTime() > deadline + 1e-6) {
      runtime_->frame(deadline);
      return fail("timed out after " + formatNumber(limitMs) + " ms: " + describe());
    }
    runtime_->frame(runtime_->nextTickTime());
  }
  return {};
}

rt::Result<void> HarnessSession::until(const Words& w) {
  if (auto ok = arity(w, 3, 4, "until PATH FIELD VALUE [MS]"); !ok) return ok;
  const std::string_view path = w[1], field = w[2];
  if (!isStateField(field)) return fail("unknown state field " + inQuotes(field));
  std::string expected(w[3]);
  // The comparison is between texts, so a number is first brought to one spelling: "1.50" and
  // "+1.5" both become "1.5".
  if (isNumericStateField(field)) {
    auto v = number(w[3], "the value of " + std::string(field));
    if (!v) return fail(v.error());
    expected = formatNumber(*v);
  }
  double limit = kDefaultLimitMs;
  if (w.size() > 4) {
    auto ms = duration(w[4], "the time limit");
    if (!ms) return fail(ms.error());
    limit = *ms;
  }
  // Only a malformed path fails here; an element that is merely absent may still appear. Without
  // this check a mistyped path would look like a missing element and use up the whole limit.
  if (auto first = resolvePath(*runtime_, path); !first) return fail(first.error() + ": " + std::string(path));
  // Looks the path up afresh each time, since the element behind it can come, go or be replaced
  // between ticks. A missing value equals no expected text.
  auto current = [&]() -> std::optional<std::string> {
    const auto node = resolvePath(*runtime_, path);
    return stateField(node.ok() ? node.value().get() : nullptr, field);
  };
  return advanceUntil(
      limit, [&] { return current() == expected; },
      [&] {
        const auto now = current();
        return std::string(path) + " " + std::string(field) + " is " + (now ? *now : std::string("missing")) +
               ", not " + expected;
      });
}

rt::Result<void> HarnessSession::untilScreen(const Words& w) {
  if (auto ok = arity(w, 1, 2, "until-screen NAME [MS]"); !ok) return ok;
  const std::string name(w[1]);
  double limit = kDefaultLimitMs;
  if (w.size() > 2) {
    auto ms = duration(w[2], "the time limit");
    if (!ms) return fail(ms.error());
    limit = *ms;
  }
  // Empty when there is no screen. That cannot match, because a word of the script is never empty.
  auto screenName = [&]() -> std::string {
    const auto screen = currentScreen(*runtime_);
    return screen ? screen->symbolName() : std::string();
  };
  return advanceUntil(
      limit, [&] { return screenName() == name; },
      [&] {
        const std::string now = screenName();
        return "the screen is " + (now.empty() ? std::string("none") : now) + ", not " + name;
      });
}

void HarnessSession::pointer(rt::PointerInput::Kind kind, rt::Point at) {
  // Script commands run between ticks: the input is the frame's whole
  // content, and the clock stays where the script has brought it.
  feed(runtime_->now(), rt::PointerInput{kind, at});
}

// The span covers just the caller's one input and is valid only during the call. pointer() passes
// the current time, sweep() that of the next tick.
void HarnessSession::feed(double at, const rt::PointerInput& input) {
  runtime_->frame(at, std::span(&input, 1));
}

// The move comes first so that the pointer already stands there when the press arrives.
void HarnessSession::clickAt(double x, double y) {
  pointer(rt::PointerInput::Kind::Move, {x, y});
  pointer(rt::PointerInput::Kind::Press, {x, y});
  pointer(rt::PointerInput::Kind::Release, {x, y});
}

rt::Result<void> HarnessSession::move(const Words& w) {
  if (auto ok = arity(w, 2, 2, "move X Y"); !ok) return ok;
  auto x = number(w[1], "X"), y = number(w[2], "Y");
  if (!x) return fail(x.error());
  if (!y) return fail(y.error());
  pointer(rt::PointerInput::Kind::Move, {*x, *y});
  return {};
}

rt::Result<void> HarnessSession::click(const Words& w) {
  if (auto ok = arity(w, 2, 2, "click X Y"); !ok) return ok;
  auto x = number(w[1], "X"), y = number(w[2], "Y");
  if (!x) return fail(x.error());
  if (!y) return fail(y.error());
  clickAt(*x, *y);
  return {};
}

rt::Result<void> HarnessSession::tap(const Words& w) {
  if (auto ok = arity(w, 1, 1, "tap PATH"); !ok) return ok;
  const auto node = resolvePath(*runtime_, w[1]);
  if (!node) return fail(node.error() + ": " + std::string(w[1]));
  if (!node.value()) return fail(std::string(w[1]) + " names no element");
  // Aims at the middle: bounds from 100 to 300 across and 50 to 150 down give (200, 100). Empty
  // bounds have no middle, so the element's own origin serves. The click goes to that point, not
  // to the element, so something lying over it may take it.
  const rt::Rect r = node.value()->stageBounds();
  const rt::Point at =
      r.empty() ? node.value()->localToGlobal({0, 0}) : rt::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  clickAt(at.x, at.y);
  return {};
}

rt::Result<void> HarnessSession::sweep(const Words& w) {
  if (auto ok = arity(w, 5, 5, "sweep X1 Y1 X2 Y2 STEPS"); !ok) return ok;
  double c[4];
  const char* names[4] = {"X1", "Y1", "X2", "Y2"};
  for (int i = 0; i < 4; ++i) {
    auto v = number(w[static_cast<size_t>(i) + 1], names[i]);
    if (!v) return fail(v.error());
    c[i] = *v;
  }
  auto steps = count(w[5], "STEPS");
  if (!steps) return fail(steps.error());
  // The loop would run zero times and the command would pass without moving anything.
  if (*steps == 0) return fail("sweep needs at least 1 step");
  // The pointer is taken to stand at the start already (a drag presses
  // there first): each step moves one equal part of the way, the last
  // landing on the end point.
  for (std::uint64_t i = 1; i <= *steps; ++i) {
    // `sweep 0 0 100 50 4` visits (25, 12.5), (50, 25), (75, 37.5) and (100, 50), one per tick.
    // Each point is worked out from the start, so rounding does not build up along the way.
    const double t = static_cast<double>(i) / static_cast<double>(*steps);
    feed(runtime_->nextTickTime(),
         rt::PointerInput{rt::PointerInput::Kind::Move, {c[0] + (c[2] - c[0]) * t, c[1] + (c[3] - c[1]) * t}});
  }
  return {};
}

rt::Result<void> HarnessSession::state(const Words& w) {
  if (auto ok = arity(w, 1, 1, "state PATH"); !ok) return ok;
  const auto node = resolvePath(*runtime_, w[1]);
  if (!node) return fail(node.error() + ": " + std::string(w[1]));
  // An absent element is a valid answer here and is passed on as null, whereas `tap` and `tree`
  // fail on it.
  output_.line("state", std::string(w[1]) + " " + stateText(node.value().get()));
  return {};
}

rt::Result<void> HarnessSession::tree(const Words& w) {
  if (auto ok = arity(w, 0, 1, "tree [PATH]"); !ok) return ok;
  const std::string_view path = w.size() > 1 ? w[1] : std::string_view("@root");
  const auto node = resolvePath(*runtime_, path);
  if (!node) return fail(node.error() + ": " + std::string(path));
  if (!node.value()) return fail(std::string(path) + " names no element");
  for (const std::string& l : treeLines(*node.value(), path)) output_.line("tree", l);
  return {};
}

rt::Result<void> HarnessSession::screenshot(const Words& w) {
  if (auto ok = arity(w, 1, 1, "screenshot FILE"); !ok) return ok;
  // Checked before anything is drawn, so a bad name costs no rendering.
  if (!liesInside(w[1])) return fail("screenshot file " + inQuotes(w[1]) + " must lie inside the output folder");
  // Made at the first screenshot that needs it and kept for the later ones.
  if (options_.windowPainter && !windowShot_) windowShot_ = std::make_unique<WindowShot>();
  const rt::Bitmap picture =
      windowShot_ ? windowShot_->renderStage(*runtime_) : CairoBitmapRenderer().renderStage(*runtime_);
  if (picture.width == 0) return fail("cannot render the stage");
  auto png = DeflatePngEncoder().encode(picture);
  if (!png) return fail("cannot encode the screenshot: " + png.error());
  const auto stored = storeUnder(options_.outDir, w[1], png.value());
  if (!stored) return fail("cannot store the screenshot: " + stored.error());
  // Written after the file is in place, so a program waiting for this line can open it at once.
  output_.line("screenshot", stored.value());
  return {};
}

rt::Result<void> HarnessSession::dialog(const Words& w) {
  if (auto ok = arity(w, 1, 2, "dialog accept [NAME] | dialog cancel | dialog fail"); !ok) return ok;
  const std::string_view mode = w[1];
  if (mode == "accept") {
    // An empty name stands for none given. Names cannot contain blanks, as the words are split on
    // them.
    std::string name = w.size() > 2 ? std::string(w[2]) : std::string();
    if (!name.empty() && !liesInside(name))
      return fail("file name " + inQuotes(name) + " must lie inside the output folder");
    dialog_->setMode(HeadlessSaveDialog::Mode::Accept, std::move(name));
    return {};
  }
  if (w.size() > 2) return fail("too many arguments: dialog " + std::string(mode) + " takes none");
  if (mode == "cancel")
    dialog_->setMode(HeadlessSaveDialog::Mode::Cancel);
  else if (mode == "fail")
    dialog_->setMode(HeadlessSaveDialog::Mode::Fail);
  else
    return fail("unknown dialog answer " + inQuotes(mode) + " (accept, cancel or fail)");
  return {};
}

rt::Result<void> HarnessSession::monkey(const Words& w) {
  if (auto ok = arity(w, 2, 2, "monkey SEED EVENTS"); !ok) return ok;
  // Read without the limit count() sets, so any 64-bit seed can be given again to replay a run.
  const auto seed = parseCount(w[1]);
  if (!seed) return fail("malformed number " + inQuotes(w[1]) + " for SEED (a whole number)");
  auto events = count(w[2], "EVENTS");
  if (!events) return fail(events.error());
  HarnessMonkey::Hooks hooks;
  // Goes through the same path as the script's own pointer commands, leaving the clock where it
  // is.
  hooks.pointer = [this](rt::PointerInput::Kind kind, rt::Point at) { pointer(kind, at); };
  hooks.tick = [this] { runtime_->frame(runtime_->nextTickTime()); };
  // The library's music, which the music toggle switches; a library without
  // the toggle is not checked for it.
  hooks.musicPlaybacks = [this] {
    const std::string& music = runtime_->library().music();
    return sound_->playing(music.empty() ? std::string("BgMusic") : music);
  };
  HarnessMonkey player(*runtime_, std::move(hooks), *seed);
  const auto ran = player.run(*events);
  // Written whether or not the run failed, so the counts come out ahead of the error that run()
  // reports.
  output_.line("monkey", player.summary());
  return ran;
}

}  // namespace platform
