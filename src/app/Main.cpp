/*
 * Takes the root clip from the intro to the title screen, then swaps screens inside one container
 * and switches the music on and off. Frame 1 holds the root until it is moved on; frame 3 fetches
 * the two child clips, loads the title screen and starts the sound. Each screen load also tells
 * the runtime which screens may follow, read from a fixed graph.
 */
#include "app/Main.h"

#include <cassert>

#include "app/Config.h"

namespace {

// Where each screen leads: what the front end may make ready while it shows.
struct Exits {
  const char* screen;
  std::vector<const char*> next;
};
const Exits kScreenGraph[] = {
    {Config::SPLASH_SCREEN, {Config::GAME_PLAY, Config::HELP_SCREEN}},
    {Config::HELP_SCREEN, {Config::GAME_PLAY}},
    {Config::GAME_PLAY,
     {Config::PLAYER_MASK_1, Config::PLAYER_MASK_2, Config::PLAYER_MASK_3, Config::PLAYER_MASK_4,
      Config::SPLASH_SCREEN}},
    {Config::PLAYER_MASK_1, {Config::SPLASH_SCREEN}},
    {Config::PLAYER_MASK_2, {Config::SPLASH_SCREEN}},
    {Config::PLAYER_MASK_3, {Config::SPLASH_SCREEN}},
    {Config::PLAYER_MASK_4, {Config::SPLASH_SCREEN}},
};

}  // namespace

Main::Main(const rt::ClipInit& clipInit) : Clip(clipInit) {
  addFrameScript(1, [this] {
    stop();
    // The intro ends in frame 3 with the title screen in the container,
    // which frame 3 places where the root's own origin is.
    const std::weak_ptr<const rt::Clip> self = std::static_pointer_cast<const rt::Clip>(shared_from_this());
    runtime().expect(*this, {{self, Config::SPLASH_SCREEN}, {self, "", 3}});
  });
  addFrameScript(2, [] {});
  addFrameScript(3, [this] {
    stop();
    runtime().trace("f2");
    showSplash();
  });
  // The root is attached to the display as soon as it exists, so init runs at once.
  init();
}

Main::~Main() = default;

Main& Main::getInstance() {
  rt::Runtime* runtime = rt::Runtime::current();
  assert(runtime && "the game's code runs only inside its runtime");
  return of(*runtime);
}

Main& Main::of(rt::Runtime& runtime) {
  // The cast gives null both for a missing root and for a root of another class, so the assert
  // covers either case.
  auto* root = dynamic_cast<Main*>(runtime.root().get());
  assert(root && "the root exists before any screen asks for it");
  return *root;
}

void Main::init() {}

void Main::showSplash() {
  container = element<rt::Clip>("container");
  songs_btn = element<rt::Clip>("songs_btn");
  loadScreen(Config::SPLASH_SCREEN);
  playBgSound(Config::BGMUSIC1);
}

void Main::unloadScreen() {
  // Taking out child 0 is enough because loadScreen empties the container before it adds a screen.
  if (container && container->numChildren() > 0) container->removeChild(container->childAt(0).get());
}

void Main::loadScreen(const std::string& name) {
  unloadScreen();
  auto screen = runtime().create(name);
  // The old screen is already gone here, so a name that cannot be created leaves the container
  // empty.
  if (!screen || !container) return;
  container->addChild(screen);
  std::vector<rt::Upcoming> next;
  // "GamePlay" gives five entries and "HelpScreen" one; a name outside the graph passes on an
  // empty list.
  for (const Exits& e : kScreenGraph)
    if (name == e.screen)
      for (const char* to : e.next) next.push_back({container, to});
  runtime().expect(*this, std::move(next));
}

// songs_btn must be set by now, which is why showSplash fetches it before calling this.
void Main::playBgSound(const std::string& name) {
  bgSnd = runtime().sound(name);
  channel1 = bgSnd->play(0, 9999);
  onsongsHandler_ = rt::makeHandler([this](rt::Event& e) { onsongs(e); });
  songs_btn->addEventListener(rt::EventType::Click, onsongsHandler_);
  songs_btn->setButtonMode(true);
}

void Main::onsongs(rt::Event&) {
  // The button's frame is the only record of the music's state: 1 is playing, 2 is stopped.
  // Switching on again plays bgSnd afresh and replaces channel1, so the next stop reaches the new
  // channel.
  if (songs_btn->currentFrame() == 1) {
    songs_btn->gotoAndStop(2);
    channel1.stop();
  } else if (songs_btn->currentFrame() == 2) {
    songs_btn->gotoAndStop(1);
    channel1 = bgSnd->play(0, 9999);
  }
}
