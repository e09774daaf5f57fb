// What a frame of the game costs, the way the window paints it:
//  - every screen, and every stage of every model, at scale 1 and scale 2
//    (a phone's screen), in the order a player meets them (from each
//    finished picture back through the title and the model choice to the
//    next model), on pictures kept across the changes as the window
//    keeps its own: the first frame after the change (damage-tracked), and
//    the full repaint's median and p99, both drawn from the outlines alone
//    and with the layer cache; the pauses after those frames, where the
//    window makes the pictures of art seen twice, are reported apart; the
//    worst of each and the ratio;
//  - the finish stage with 100 stickers while one is dragged, damage-tracked;
//  - every brush stage of every model while the brush strokes a zone,
//    damage-tracked, its trail growing each frame;
//  - the painting pool under other load: the full repaint with layers at
//    scale 2 over the screens and the first model's stages, idle and with
//    a busy thread on every CPU the pool may use, on all of them and
//    pinned to two (a phone's other apps take cores from the game), and
//    what the frames over the target waited on the scheduler for;
//  - the window itself, when there is a display: process start to the first
//    picture in the window, resident memory then, at the idle title once it
//    has settled (the layer cache fills for seconds after the intro), the
//    same with a sound device (a build machine has none: SDL's stand-in,
//    and a PulseAudio of the bench's own), and after a whole makeover
//    played in it, and the CPU the idle title uses over 30 s.
// Every median and p99 is over at least 100 frames, so the p99 is not the
// largest of a few.
// Targets (scale 2): full repaint p99 <= 8 ms (also with the pool's CPUs
// busy), first frame after a change <= 16 ms, drag p99 (either) <= 4 ms;
// start-up <= 150 ms, resident memory at the title <= 60 MB, with a sound
// device or without. The exit status is 1 when a measured target is missed.

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "BenchGame.h"
#include "app/Config.h"
#include "render/BandPool.h"
#include "render/StageSurface.h"
#include "runtime/Runtime.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr double kFullP99Ms = 8, kFirstMs = 16, kDragP99Ms = 4, kStartMs = 150, kRssMb = 60;
// Frames each median and p99 is taken over, at the least.
constexpr int kMinFrames = 100;

struct Stats {
  double median = 0, p99 = 0;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(v.size() * 0.99)) - 1)]};
}

double msSince(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

void pointer(rt::Runtime& rt, rt::PointerInput::Kind k, double x, double y) { rt.handle({k, {x, y}}); }

struct Worst {
  double value = 0;
  std::string where;
  void see(double v, const std::string& w) {
    if (v > value) value = v, where = w;
  }
};

// The worst of every figure at one scale.
struct Totals {
  Worst plainP99, plainMedian, layeredP99, layeredMedian, plainFirst, layeredFirst, stageChangeFirst, making;
};

// The window keeps one picture across screens and stages: these are its two
// kinds, one drawing everything from the outlines, one keeping layers.
struct Surfaces {
  platform::StageSurface plain, layered;
  Surfaces() { plain.useLayers(false); }
};

double timedPaint(platform::StageSurface& s, const rt::Runtime& rt, int w, int h, bool whole) {
  if (whole) s.invalidate();
  const auto t0 = clock_type::now();
  s.paint(rt, w, h);
  return msSince(t0);
}

// The window's pause before its next frame is due, in which it makes
// pictures of art.
double pause(platform::StageSurface& s, const rt::Runtime& rt) {
  const auto t0 = clock_type::now();
  s.prepare(rt, platform::StageSurface::kPrepareMs);
  return msSince(t0);
}

// What the runtime shows now, on surfaces that showed what it showed
// before: the first frame after the change (damage-tracked, as the window
// paints it), then full repaints. With layers each frame is followed by the
// window's pause: the first pauses make the pictures of art the frames drew
// twice; they are reported apart (until one makes none), and the steady
// full repaint after them.
void measureScene(rt::Runtime& rt, const std::string& name, int frames, Surfaces (&surfaces)[2], Totals (&totals)[2],
                  bool stageChange) {
  for (int scale : {1, 2}) {
    const int w = 800 * scale, h = 600 * scale;
    Surfaces& s = surfaces[scale - 1];
    Totals& t = totals[scale - 1];
    const double plainFirst = timedPaint(s.plain, rt, w, h, false);
    std::vector<double> plain;
    for (int f = 0; f < frames; ++f) plain.push_back(timedPaint(s.plain, rt, w, h, true));
    const double layeredFirst = timedPaint(s.layered, rt, w, h, false);
    double making = pause(s.layered, rt);
    // Until a pause finds no more to make (art seen twice, art whose timing
    // only now shows it worth a layer).
    for (int f = 0; f < 8; ++f) {
      timedPaint(s.layered, rt, w, h, true);
      making = std::max(making, pause(s.layered, rt));
      if (!s.layered.preparing()) break;
    }
    std::vector<double> layered;
    for (int f = 0; f < frames; ++f) {
      layered.push_back(timedPaint(s.layered, rt, w, h, true));
      pause(s.layered, rt);
    }
    const Stats p = stats(plain), l = stats(layered);
    std::printf(
        "%-22s %dx  outlines: median %6.2f p99 %6.2f first %6.2f ms | layers: median %6.2f p99 %6.2f first %6.2f "
        "pause %6.2f ms, %3zu layers %5.1f MB | p99 ratio %5.1f\n",
        name.c_str(), scale, p.median, p.p99, plainFirst, l.median, l.p99, layeredFirst, making,
        s.layered.layers().layers(), s.layered.layers().bytes() / 1048576.0, p.p99 / l.p99);
    t.plainP99.see(p.p99, name);
    t.plainMedian.see(p.median, name);
    t.layeredP99.see(l.p99, name);
    t.layeredMedian.see(l.median, name);
    t.plainFirst.see(plainFirst, name);
    t.layeredFirst.see(layeredFirst, name);
    if (stageChange) t.stageChangeFirst.see(layeredFirst, name);
    t.making.see(making, name);
  }
}

void advanceTicks(rt::Runtime& rt, int n) {
  for (int i = 0; i < n; ++i) rt.advance(rt.nextTickTime());
}

bool measureScreens(const std::shared_ptr<const rt::Library>& lib, const rt::ClassRegistry& classes, int frames,
                    Totals (&totals)[2]) {
  // One runtime and one picture of each kind through the screens and then
  // every model's stages, as a player goes from one to the next.
  rt::Runtime runtime(lib, classes, rt::Services{});
  runtime.start();
  Surfaces surfaces[2];
  while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
  for (int scale : {1, 2}) {
    surfaces[scale - 1].plain.paint(runtime, 800 * scale, 600 * scale);
    surfaces[scale - 1].layered.paint(runtime, 800 * scale, 600 * scale);
    pause(surfaces[scale - 1].layered, runtime);
  }
  for (const char* screen : {Config::SPLASH_SCREEN, Config::HELP_SCREEN, Config::GAME_PLAY}) {
    Main::of(runtime).loadScreen(screen);
    advanceTicks(runtime, 2);
    measureScene(runtime, screen, frames, surfaces, totals, false);
  }
  bool first = true;
  for (const char* model :
       {Config::PLAYER_MASK_1, Config::PLAYER_MASK_2, Config::PLAYER_MASK_3, Config::PLAYER_MASK_4}) {
    // The way a player comes to the next model: from the finished picture
    // back to the title, then the model choice.
    for (const char* screen : {Config::SPLASH_SCREEN, Config::GAME_PLAY}) {
      if (first) break;
      Main::of(runtime).loadScreen(screen);
      advanceTicks(runtime, 2);
      measureScene(runtime, std::string(screen) + " again", frames, surfaces, totals, false);
    }
    first = false;
    auto mc = bench::openModel(runtime, model);
    if (!mc) {
      std::fprintf(stderr, "frame_bench: %s has no makeover clip\n", model);
      return false;
    }
    for (int f = 1; f <= mc->totalFrames(); ++f) {
      mc->gotoAndStop(f);
      advanceTicks(runtime, 1);
      measureScene(runtime, std::string(model) + " stage " + std::to_string(f), frames, surfaces, totals, f > 1);
    }
  }
  return true;
}

// Title -> model 1 -> sticker stage -> 100 stickers -> finish stage.
bool buildStickerScene(rt::Runtime& rt) {
  auto mc = bench::openMakeover(rt);
  mc->gotoAndStop(9);
  for (int i = 0; i < 100; ++i) {
    const rt::Rect art = mc->childByName("b_mc" + std::to_string(i % 20 + 1))->stageBounds();
    const double px = (art.left + art.right) / 2, py = (art.top + art.bottom) / 2;
    const double tx = 190 + (i % 10) * 24, ty = 130 + (i / 10) * 34;
    pointer(rt, rt::PointerInput::Kind::Move, px, py);
    pointer(rt, rt::PointerInput::Kind::Press, px, py);
    pointer(rt, rt::PointerInput::Kind::Move, (px + tx) / 2, (py + ty) / 2);
    pointer(rt, rt::PointerInput::Kind::Move, tx, ty);
    pointer(rt, rt::PointerInput::Kind::Release, tx, ty);
  }
  auto canvas = std::dynamic_pointer_cast<rt::Clip>(mc->childAt(mc->numChildren() - 21));
  if (!canvas || canvas->numChildren() != 100) {
    std::fprintf(stderr, "frame_bench: expected 100 placed stickers, found %zu\n", canvas ? canvas->numChildren() : 0);
    return false;
  }
  for (size_t i = 0; i < canvas->numChildren(); i += 2) {
    auto item = canvas->childAt(i);
    item->setScaleX(1.4);
    item->setScaleY(1.4);
    item->setRotation(static_cast<double>(i) * 7);
  }
  mc->gotoAndStop(10);
  return true;
}

// One sticker circled over the others, damage-tracked, with the window's
// pause after each frame (untimed).
Stats drag(rt::Runtime& rt, int scale) {
  platform::StageSurface surface;
  const int w = 800 * scale, h = 600 * scale;
  const double cx = 190 + 5 * 24, cy = 130 + 5 * 34;
  pointer(rt, rt::PointerInput::Kind::Move, cx, cy);
  pointer(rt, rt::PointerInput::Kind::Press, cx, cy);
  surface.paint(rt, w, h);
  surface.prepare(rt, platform::StageSurface::kPrepareMs);
  std::vector<double> times;
  for (int f = 0; f < 300; ++f) {
    const double a = f * 0.1;
    pointer(rt, rt::PointerInput::Kind::Move, cx + 30 * std::cos(a), cy + 30 * std::sin(a));
    rt.advance(rt.nextTickTime());
    const auto t0 = clock_type::now();
    surface.paint(rt, w, h);
    times.push_back(msSince(t0));
    surface.prepare(rt, platform::StageSurface::kPrepareMs);
  }
  pointer(rt, rt::PointerInput::Kind::Release, cx, cy);
  return stats(times);
}

// Every brush stage of every model while the player strokes its first
// zone back and forth, damage-tracked, with the window's pause after each
// frame (untimed): the brush's trail grows each frame, so each frame
// repaints the piece it gained along with the brush and the zone's frame.
// Each stage is left before its bar can end it.
Stats brushDrag(rt::Runtime& rt, int scale) {
  platform::StageSurface surface;
  const int w = 800 * scale, h = 600 * scale;
  std::vector<double> times;
  for (const char* model :
       {Config::PLAYER_MASK_1, Config::PLAYER_MASK_2, Config::PLAYER_MASK_3, Config::PLAYER_MASK_4}) {
    auto mc = bench::openModel(rt, model);
    if (!mc) return {};
    for (int stage = 3; stage <= 7; ++stage) {
      mc->gotoAndStop(stage);
      advanceTicks(rt, 1);
      const std::string n = std::to_string(stage - 2);
      auto pan = mc->findElement<rt::DisplayObject>("pan_brust" + n);
      auto zone = mc->findElement<rt::Clip>("hit1");
      if (!pan || !zone) return {};
      const rt::Rect p = pan->stageBounds();
      pointer(rt, rt::PointerInput::Kind::Move, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
      pointer(rt, rt::PointerInput::Kind::Press, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
      pointer(rt, rt::PointerInput::Kind::Release, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
      advanceTicks(rt, 1);
      surface.paint(rt, w, h);
      surface.prepare(rt, platform::StageSurface::kPrepareMs);
      const rt::Rect z = zone->stageBounds();
      for (int f = 0; f < 100; ++f) {
        const double x = z.left + z.width() * (0.2 + 0.3 * (1 - std::cos(f * 0.12)));
        const double y = (z.top + z.bottom) / 2 + z.height() * 0.2 * std::sin(f * 0.05);
        pointer(rt, rt::PointerInput::Kind::Move, x, y);
        rt.advance(rt.nextTickTime());
        const auto t0 = clock_type::now();
        surface.paint(rt, w, h);
        times.push_back(msSince(t0));
        surface.prepare(rt, platform::StageSurface::kPrepareMs);
      }
    }
  }
  return stats(times);
}

// Threads that keep CPUs busy while they live, one pinned to each CPU of a
// set, as other programs would: the pool's threads then share those cores.
class BusyCpus {
 public:
  explicit BusyCpus(const cpu_set_t& cpus) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &cpus)) continue;
      threads_.emplace_back([this, cpu] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        volatile std::uint64_t spins = 0;
        while (!stop_.load(std::memory_order_relaxed)) spins = spins + 1;
      });
    }
  }
  ~BusyCpus() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  BusyCpus(const BusyCpus&) = delete;
  BusyCpus& operator=(const BusyCpus&) = delete;
  size_t size() const { return threads_.size(); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The first `n` CPUs of this thread's affinity mask (all of them for 0).
cpu_set_t firstCpus(size_t n) {
  cpu_set_t all, out;
  CPU_ZERO(&all);
  CPU_ZERO(&out);
  sched_getaffinity(0, sizeof all, &all);
  size_t taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && (n == 0 || taken < n); ++cpu)
    if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &out), ++taken;
  return out;
}

// Of the frames over the repaint target, how many, and in them on average
// what the pool's batches waited on the scheduler for (BandPool::Waits).
struct SlowFrames {
  int count = 0, of = 0;
  double ms = 0;
  platform::BandPool::Waits waits;
  void see(double frame, const platform::BandPool::Waits& w) {
    ++of;
    if (frame <= kFullP99Ms) return;
    ++count;
    ms += frame;
    waits.beforeFirst += w.beforeFirst;
    waits.stopped += w.stopped;
    waits.resuming += w.resuming;
  }
  double mean(double sum) const { return count ? sum / count : 0; }
};

// The worst full repaint p99 with layers at 2x, over the screens and the
// first model's stages, each steady (its pictures made in the window's
// pauses) and every frame followed by the window's pause, as the window
// paints. The pool is made for this run, so it takes the CPUs this thread
// may use now.
Worst loadedRepaints(const std::shared_ptr<const rt::Library>& lib, const rt::ClassRegistry& classes, int frames,
                     SlowFrames& slow) {
  constexpr int w = 1600, h = 1200;
  rt::Runtime runtime(lib, classes, rt::Services{});
  runtime.start();
  while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
  platform::StageSurface surface;
  Worst worst;
  auto scene = [&](const std::string& name) {
    timedPaint(surface, runtime, w, h, false);
    for (int f = 0; f < 8; ++f) {
      pause(surface, runtime);
      if (!surface.preparing()) break;
      timedPaint(surface, runtime, w, h, true);
    }
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
      platform::BandPool::takeWaits();  // the pause's, not the frame's
      times.push_back(timedPaint(surface, runtime, w, h, true));
      slow.see(times.back(), platform::BandPool::takeWaits());
      pause(surface, runtime);
    }
    worst.see(stats(times).p99, name);
  };
  for (const char* screen : {Config::SPLASH_SCREEN, Config::HELP_SCREEN, Config::GAME_PLAY}) {
    Main::of(runtime).loadScreen(screen);
    advanceTicks(runtime, 2);
    scene(screen);
  }
  auto mc = bench::openModel(runtime, Config::PLAYER_MASK_1);
  for (int f = 1; mc && f <= mc->totalFrames(); ++f) {
    mc->gotoAndStop(f);
    advanceTicks(runtime, 1);
    scene(std::string(Config::PLAYER_MASK_1) + " stage " + std::to_string(f));
  }
  return worst;
}

// The pool's figure: whether a band that falls behind holds the frame.
// Returns false when the loaded p99 misses the repaint target.
bool measurePool(const std::shared_ptr<const rt::Library>& lib, const rt::ClassRegistry& classes, int frames) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  sched_getaffinity(0, sizeof mine, &mine);
  // What else the machine runs makes "idle" a relative word: said beside it.
  double load[1] = {-1};
  if (getloadavg(load, 1) == 1)
    std::printf("pool: the machine's load average over the last minute %.1f, on %zu CPUs\n", load[0],
                platform::BandPool::usableCpus());
  bool ok = true;
  for (const size_t cores : {size_t{0}, size_t{2}}) {
    const cpu_set_t cpus = firstCpus(cores);
    sched_setaffinity(0, sizeof cpus, &cpus);
    const size_t usable = platform::BandPool::usableCpus();
    SlowFrames idleSlow, loadedSlow;
    platform::BandPool::timeWaits(true);
    const Worst idle = loadedRepaints(lib, classes, frames, idleSlow);
    Worst loaded;
    size_t busy = 0;
    {
      BusyCpus load(cpus);
      busy = load.size();
      loaded = loadedRepaints(lib, classes, frames, loadedSlow);
    }
    platform::BandPool::timeWaits(false);
    std::printf(
        "pool on %zu CPUs, full repaint with layers at 2x: worst p99 idle %.2f ms (%s), with %zu busy threads on "
        "the same CPUs %.2f ms (%s); loaded over idle %.1f (a core shared with one busy thread is half a core: 2 "
        "if no band holds the frame); target <= %.0f ms (ratio %.2f)\n",
        usable, idle.value, idle.where.c_str(), busy, loaded.value, loaded.where.c_str(), loaded.value / idle.value,
        kFullP99Ms, loaded.value / kFullP99Ms);
    // What a frame over the target lost is the scheduler's when its bands'
    // work was done in time: a thread not yet running, stopped mid-band, or
    // the painting thread not run again once its bands were done.
    for (const auto& [slow, what] : {std::pair{&idleSlow, "idle"}, std::pair{&loadedSlow, "with busy threads"}}) {
      std::printf(
          "pool on %zu CPUs %s: %d of %d frames over %.0f ms, of %.2f ms on average, in which %.2f ms passed "
          "before the first band began, a band's thread was stopped for %.2f ms, and the painting thread ran "
          "again %.2f ms after the last band ended\n",
          usable, what, slow->count, slow->of, kFullP99Ms, slow->mean(slow->ms), slow->mean(slow->waits.beforeFirst),
          slow->mean(slow->waits.stopped), slow->mean(slow->waits.resuming));
    }
    ok = ok && loaded.value <= kFullP99Ms;
  }
  sched_setaffinity(0, sizeof mine, &mine);
  return ok;
}

// Resident and peak memory of a process, in MB.
std::pair<double, double> memoryOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  double rss = 0, hwm = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string key;
    double kb = 0;
    s >> key >> kb;
    if (key == "VmRSS:") rss = kb / 1024;
    if (key == "VmHWM:") hwm = kb / 1024;
  }
  return {rss, hwm};
}

double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream s(all.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && s >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Launch {
  pid_t pid = -1;
  double firstFrameMs = -1;
  int signals = -1;   // read end of the pipe the window's recorder tells on
  std::string heard;  // what it has told so far
};

// Reads what the window tells until `word` is among it; false if the window
// closed the pipe (stopped) first.
bool hear(Launch& l, const std::string& word) {
  char buf[64];
  while (l.heard.find(word + "\n") == std::string::npos) {
    const ssize_t n = read(l.signals, buf, sizeof buf);
    if (n <= 0) return false;
    l.heard.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Starts the game in a window, its recorder telling on a pipe, and waits for
// its first picture; with moves, the window plays them (a file as the
// harness records them).
// A build machine has no sound device, and the window then holds no
// sounds: SDL's own stand-in device, or a sound server of the bench's own
// with a sink that goes nowhere, makes it hold them as a player's.
enum class Sound { AsTheMachineHas, StandIn, Server };

// A PulseAudio server of the bench's own, in a folder of its own, for as
// long as this lives; none when the machine has no PulseAudio.
class SoundServer {
 public:
  SoundServer() {
    if (access(kBinary, X_OK) != 0) return;
    char dir[] = "/tmp/frame_bench_pulse_XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    const std::string socket = dir_ + "/native";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("HOME", dir_.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
      setenv("PULSE_RUNTIME_PATH", dir_.c_str(), 1);
      const std::string unix = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 1), dup2(devnull, 2);
      execl(kBinary, kBinary, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=false",
            "-L", "module-null-sink sink_name=nowhere", "-L", unix.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && pid_ > 0 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (pid_ > 0 && std::filesystem::exists(socket)) address_ = "unix:" + socket;
  }
  ~SoundServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  // Where a client finds it; "" when it did not start.
  const std::string& address() const { return address_; }

 private:
  static constexpr const char* kBinary = "/usr/bin/pulseaudio";
  pid_t pid_ = -1;
  std::string dir_, address_;
};

// Whether a window opened a sound device: SDL names the thread that feeds one.
bool playsSound(pid_t pid) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    if (std::getline(in, name) && name.starts_with("SDLAudioP")) return true;
  }
  return false;
}

Launch launch(const std::string& assets, const std::string& moves = "", Sound sound = Sound::AsTheMachineHas,
              const std::string& server = "") {
  int fds[2];
  Launch out;
  if (pipe(fds) != 0) return out;
  const auto t0 = clock_type::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (sound == Sound::StandIn) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (sound == Sound::Server) {
      setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
      setenv("PULSE_SERVER", server.c_str(), 1);
    }
    const std::string fd = std::to_string(fds[1]);
    std::vector<const char*> args = {MAKEOVER_BIN, "--assets", assets.c_str(), "--signal-fd", fd.c_str()};
    if (!moves.empty()) args.insert(args.end(), {"--replay", moves.c_str()});
    args.push_back(nullptr);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);  // no sound device on a build machine, and it says so
    execv(MAKEOVER_BIN, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  close(fds[1]);
  out.pid = pid;
  out.signals = fds[0];
  if (pid > 0 && hear(out, "first frame")) out.firstFrameMs = msSince(t0);
  return out;
}

void stop(Launch& l) {
  if (l.signals >= 0) close(l.signals);
  l.signals = -1;
  if (l.pid <= 0) return;
  kill(l.pid, SIGTERM);
  int status = 0;
  waitpid(l.pid, &status, 0);
}

// The moves of a whole makeover of the first model, title to finished
// picture (short of saving, which would open the system's dialog), as the
// harness makes them when it plays the playthrough's script; "" if it
// cannot be had.
std::string makeoverMoves(const std::string& assets, const std::string& dir) {
  const std::string script = dir + "/makeover.txt", moves = dir + "/moves.txt";
  FILE* gen = popen("python3 '" MAKEOVER_SOURCE "/tools/playthrough/playthrough.py' script 1", "r");
  if (!gen) return "";
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, gen)) > 0;) text.append(buf, n);
  if (pclose(gen) != 0) return "";
  const size_t save = text.find("\ntap @screen.save_btn");
  if (save != std::string::npos) text.resize(save + 1);
  std::ofstream(script) << text;
  const std::string cmd = "'" MAKEOVER_BIN "' --headless --assets '" + assets + "' --script '" + script + "' --out '" +
                          dir + "' --record '" + moves + "' > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return "";
  return moves;
}

struct WindowFigures {
  bool measured = false;
  double startMedian = 0, rssFirst = 0, rssTitle = 0, settledAt = -1, peak = 0, idleCpu = 0;
  // With SDL's stand-in device and with a sound server; -1: not measured.
  double rssWithSound = -1, settledWithSound = -1;
  double rssWithServer = -1, settledWithServer = -1;
  bool serverPlayed = false;
  double rssMakeover = -1, peakMakeover = 0, makeoverSeconds = 0;
};

// Resident memory stands still once it moved by at most this much over
// this many seconds, read each second; the reading gives up after kSettleMaxS.
constexpr double kSettledMb = 0.5;
constexpr int kSettleSeconds = 5, kSettleMaxS = 90, kIdleCpuSeconds = 30;

// The window's resident memory once it stands still after the intro, and
// in settledAt the seconds from `shown` until it did (-1: it never did, and
// the last reading is returned).
double settledMemory(pid_t pid, clock_type::time_point shown, double introSeconds, double& settledAt) {
  std::this_thread::sleep_for(std::chrono::duration<double>(introSeconds));
  std::vector<double> readings;
  settledAt = -1;
  for (int s = 0; s < kSettleMaxS; ++s) {
    readings.push_back(memoryOf(pid).first);
    if (readings.size() > kSettleSeconds) {
      const auto last = readings.end() - kSettleSeconds - 1;
      const auto [lo, hi] = std::minmax_element(last, readings.end());
      if (*hi - *lo <= kSettledMb) {
        settledAt = msSince(shown) / 1000 - kSettleSeconds;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return readings.back();
}

WindowFigures measureWindow(const std::string& assets, int runs, double introSeconds) {
  WindowFigures w;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return w;
  std::vector<double> starts;
  for (int r = 0; r <= runs; ++r) {  // run 0 warms the disk cache
    Launch l = launch(assets);
    if (l.firstFrameMs < 0) {
      stop(l);
      std::fprintf(stderr, "frame_bench: the window showed no picture\n");
      return w;
    }
    if (r > 0) starts.push_back(l.firstFrameMs);
    if (r == runs) {
      w.rssFirst = memoryOf(l.pid).first;
      w.rssTitle = settledMemory(l.pid, clock_type::now(), introSeconds, w.settledAt);
      const double c0 = cpuSeconds(l.pid);
      const auto t0 = clock_type::now();
      std::this_thread::sleep_for(std::chrono::seconds(kIdleCpuSeconds));
      w.idleCpu = 100 * (cpuSeconds(l.pid) - c0) / (msSince(t0) / 1000);
      w.peak = memoryOf(l.pid).second;
    }
    stop(l);
  }
  w.startMedian = stats(starts).median;
  w.measured = true;
  {
    Launch l = launch(assets, "", Sound::StandIn);
    if (l.firstFrameMs >= 0) w.rssWithSound = settledMemory(l.pid, clock_type::now(), introSeconds, w.settledWithSound);
    stop(l);
  }
  if (const SoundServer server; !server.address().empty()) {
    Launch l = launch(assets, "", Sound::Server, server.address());
    if (l.firstFrameMs >= 0) {
      w.rssWithServer = settledMemory(l.pid, clock_type::now(), introSeconds, w.settledWithServer);
      w.serverPlayed = playsSound(l.pid);
    }
    stop(l);
  }

  char dir[] = "/tmp/frame_bench_XXXXXX";
  if (!mkdtemp(dir)) return w;
  const std::string moves = makeoverMoves(assets, dir);
  if (moves.empty()) {
    std::fprintf(stderr, "frame_bench: the harness did not play the makeover's script\n");
  } else {
    Launch l = launch(assets, moves);
    const auto t0 = clock_type::now();
    if (l.firstFrameMs >= 0 && hear(l, "replayed")) {
      w.makeoverSeconds = msSince(t0) / 1000;
      std::this_thread::sleep_for(std::chrono::seconds(2));  // the last move's answer, on the screen
      std::tie(w.rssMakeover, w.peakMakeover) = memoryOf(l.pid);
    } else {
      std::fprintf(stderr, "frame_bench: the window did not play the makeover\n");
    }
    stop(l);
  }
  std::filesystem::remove_all(dir);
  return w;
}

int usage(int status) {
  std::fprintf(
      status ? stderr : stdout,
      "usage: frame_bench [--assets DIR] [--frames N] [--runs N] [--no-window] [--window-only] [--drags-only]\n"
      "                   [--pool-only]\n"
      "Build the release preset and run build/release/bench/frame_bench. Prints, for every screen and\n"
      "every stage of every model at scale 1 and 2, the first frame after the change and the full\n"
      "repaint's median and p99 over N frames (default and least 100), from the outlines and with the layer\n"
      "cache; the pause after a frame, in which the window makes the layers; the layers kept; the worst\n"
      "of each and the ratio; the sticker drag on the finish stage; the brush drag over every brush\n"
      "stage; the full repaint at 2x idle and with every CPU of the pool busy, on all CPUs and on two;\n"
      "and, with a display (xvfb-run -a\n"
      "works), the window's start-up over N runs (default 5), its resident memory at the first picture,\n"
      "at the idle title once settled (also with SDL's stand-in sound device, and with a PulseAudio of its\n"
      "own when the machine has one) and after a whole\n"
      "makeover, and its CPU at the idle title over 30 s. --drags-only measures the two drags alone,\n"
      "--pool-only the pool under load alone.\n"
      "Exits 1 when a target is missed.\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = MAKEOVER_ASSETS;
  int frames = kMinFrames, runs = 5;
  bool window = true, repaints = true, screens = true, drags = true, loadedPool = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return usage(0);
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::max(kMinFrames, std::atoi(argv[++i]));
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--no-window") {
      window = false;
    } else if (a == "--window-only") {
      repaints = loadedPool = false;
    } else if (a == "--drags-only") {
      screens = window = loadedPool = false;
    } else if (a == "--pool-only") {
      screens = window = drags = false;
    } else {
      return usage(64);
    }
  }
  const rt::ClassRegistry classes = gameClasses();
  const auto lib = bench::loadBundledGame(assets, classes);
  if (!lib) return 2;

  bool ok = true;
  Totals totals[2];
  if (repaints && screens && !measureScreens(lib, classes, frames, totals)) return 2;
  if (repaints) {
    for (int scale = 1; scale <= 2 && screens; ++scale) {
      const Totals& t = totals[scale - 1];
      std::printf(
          "worst at %dx, full repaint from outlines: median %.2f ms (%s), p99 %.2f ms (%s)\n"
          "worst at %dx, full repaint with layers:   median %.2f ms (%s), p99 %.2f ms (%s); ratio of the worst p99s "
          "%.1f\n"
          "worst at %dx, first frame after a change: %.2f ms with layers (%s), %.2f ms from outlines (%s); after a "
          "stage change within a makeover %.2f ms (%s)\n"
          "worst at %dx, pause after a frame that makes the layers of art seen twice: %.2f ms (%s)\n",
          scale, t.plainMedian.value, t.plainMedian.where.c_str(), t.plainP99.value, t.plainP99.where.c_str(), scale,
          t.layeredMedian.value, t.layeredMedian.where.c_str(), t.layeredP99.value, t.layeredP99.where.c_str(),
          t.plainP99.value / t.layeredP99.value, scale, t.layeredFirst.value, t.layeredFirst.where.c_str(),
          t.plainFirst.value, t.plainFirst.where.c_str(), t.stageChangeFirst.value, t.stageChangeFirst.where.c_str(),
          scale, t.making.value, t.making.where.c_str());
    }
    if (screens) {
      const Totals& t2 = totals[1];
      std::printf(
          "layer budget: %zu stages of pixels, %.1f MB at 1x, %.1f MB at 2x\n"
          "targets at 2x: full repaint p99 %.2f ms <= %.0f ms (ratio %.2f), first frame after a change %.2f ms <= "
          "%.0f ms (ratio %.2f), on %zu CPUs (the first frame's target is for 2: taskset -c 0,1)\n",
          platform::StageSurface::kLayerBudgetStages,
          platform::StageSurface::kLayerBudgetStages * 800.0 * 600 * 4 / 1048576,
          platform::StageSurface::kLayerBudgetStages * 1600.0 * 1200 * 4 / 1048576, t2.layeredP99.value, kFullP99Ms,
          t2.layeredP99.value / kFullP99Ms, t2.layeredFirst.value, kFirstMs, t2.layeredFirst.value / kFirstMs,
          platform::BandPool::usableCpus());
      ok = ok && t2.layeredP99.value <= kFullP99Ms && t2.layeredFirst.value <= kFirstMs;
    }

    if (drags) {
      rt::Runtime runtime(lib, classes, rt::Services{});
      if (!buildStickerScene(runtime)) return 2;
      for (int scale : {1, 2}) {
        const Stats d = drag(runtime, scale);
        std::printf("drag, finish stage with 100 stickers, %dx: median %.2f ms p99 %.2f ms\n", scale, d.median, d.p99);
        if (scale == 2) {
          std::printf("target at 2x: drag p99 <= %.0f ms (ratio %.2f)\n", kDragP99Ms, d.p99 / kDragP99Ms);
          ok = ok && d.p99 <= kDragP99Ms;
        }
      }
    }
    if (drags) {
      rt::Runtime runtime(lib, classes, rt::Services{});
      runtime.start();
      while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
      for (int scale : {1, 2}) {
        const Stats d = brushDrag(runtime, scale);
        std::printf("drag, brush over each brush stage's first zone, %dx: median %.2f ms p99 %.2f ms\n", scale,
                    d.median, d.p99);
        if (scale == 2) {
          std::printf("target at 2x: brush drag p99 <= %.0f ms (ratio %.2f)\n", kDragP99Ms, d.p99 / kDragP99Ms);
          ok = ok && d.p99 <= kDragP99Ms;
        }
      }
    }
  }
  if (loadedPool) ok = measurePool(lib, classes, frames) && ok;

  if (window) {
    // The intro runs 340 frames at 30 a second before the title stands.
    const WindowFigures w = measureWindow(assets, runs, 13);
    if (!w.measured) {
      std::printf("window: not measured (no display; run under xvfb-run -a, or pass --no-window)\n");
    } else {
      std::printf("window: start to first picture median %.1f ms over %d runs (target <= %.0f, ratio %.2f)\n",
                  w.startMedian, runs, kStartMs, w.startMedian / kStartMs);
      if (w.settledAt >= 0) {
        std::printf(
            "window: resident %.1f MB at the first picture, %.1f MB at the idle title, settled %.0f s after the "
            "first picture (target <= %.0f, ratio %.2f), peak %.1f MB\n",
            w.rssFirst, w.rssTitle, w.settledAt, kRssMb, w.rssTitle / kRssMb, w.peak);
      } else {
        std::printf(
            "window: resident %.1f MB at the first picture, %.1f MB at the idle title, still moving after %d s "
            "(target <= %.0f, ratio %.2f), peak %.1f MB\n",
            w.rssFirst, w.rssTitle, kSettleMaxS, kRssMb, w.rssTitle / kRssMb, w.peak);
      }
      if (w.rssWithSound >= 0)
        std::printf(
            "window: with a sound device (SDL's stand-in), resident %.1f MB at the idle title, %s (target <= %.0f, "
            "ratio %.2f)\n",
            w.rssWithSound, w.settledWithSound >= 0 ? "settled" : "still moving", kRssMb, w.rssWithSound / kRssMb);
      if (w.rssWithServer >= 0) {
        std::printf(
            "window: with a sound server (PulseAudio, a sink that goes nowhere), resident %.1f MB at the idle title, "
            "%s, %s (target <= %.0f, ratio %.2f)\n",
            w.rssWithServer, w.settledWithServer >= 0 ? "settled" : "still moving",
            w.serverPlayed ? "playing" : "but its device did not open", kRssMb, w.rssWithServer / kRssMb);
      } else {
        std::printf("window: with a sound server: not measured (no PulseAudio here, or it did not start)\n");
      }
      std::printf("window: %.1f%% of a core at the idle title over %d s, whose art moves\n", w.idleCpu,
                  kIdleCpuSeconds);
      if (w.rssMakeover >= 0) {
        std::printf("window: resident %.1f MB after a whole makeover played in it (%.0f s), peak %.1f MB\n",
                    w.rssMakeover, w.makeoverSeconds, w.peakMakeover);
      } else {
        std::printf("window: resident memory after a makeover not measured\n");
      }
      ok = ok && w.startMedian <= kStartMs && w.rssTitle <= kRssMb && w.settledAt >= 0 && w.rssWithSound <= kRssMb &&
           w.rssWithServer <= kRssMb;
    }
  }
  return ok ? 0 : 1;
}
