/*
 * Connects the pads and the puck of a clip to runtime services, so that pointer input causes
 * sound, URL, save, pointer, timer and trace calls. The constructor looks up the elements and
 * attaches the listeners; flags and a counter then make repeated clicks alternate between two
 * effects. `registerIn` declares to the registry the names that the rest of the code fetches.
 */
#include "HarnessProbe.h"

#include "runtime/Button.h"

HarnessProbe::HarnessProbe(const rt::ClipInit& init) : rt::Clip(init) {
  container_ = element<rt::Clip>("container");
  puck_ = element<rt::Clip>("puck");
  onPad(element<rt::Button>("bell_btn"), &HarnessProbe::bell);
  onPad(element<rt::Button>("link_btn"), &HarnessProbe::link);
  onPad(element<rt::Button>("save_btn"), &HarnessProbe::save);
  onPad(element<rt::Button>("hide_btn"), &HarnessProbe::hide);
  onPad(element<rt::Button>("next_btn"), &HarnessProbe::next);
  onPad(element<rt::Button>("later_btn"), &HarnessProbe::later);
  // The puck needs press and release separately, to start and end the drag, so it does not go
  // through `onPad`, which listens for clicks.
  handlers_.push_back(rt::makeHandler([this](rt::Event&) { runtime().startDrag(puck_); }));
  puck_->addEventListener(rt::EventType::Press, handlers_.back());
  handlers_.push_back(rt::makeHandler([this](rt::Event&) { runtime().stopDrag(); }));
  puck_->addEventListener(rt::EventType::Release, handlers_.back());
  addFrameScript(1, [this] {
    // Keeps the trace to one line even if the script of frame 1 runs again.
    if (ready_) return;
    ready_ = true;
    runtime().trace("probe ready");
  });
}

HarnessProbe::~HarnessProbe() { chime_.stop(); }

void HarnessProbe::registerIn(rt::ClassRegistry& registry) {
  registry.add<HarnessProbe>("HarnessProbe", 1, 0,
                             {{"container", {1}, rt::ElementKind::Clip},
                              {"puck", {1}, rt::ElementKind::Clip},
                              {"bell_btn", {1}, rt::ElementKind::Button},
                              {"link_btn", {1}, rt::ElementKind::Button},
                              {"save_btn", {1}, rt::ElementKind::Button},
                              {"hide_btn", {1}, rt::ElementKind::Button},
                              {"next_btn", {1}, rt::ElementKind::Button},
                              {"later_btn", {1}, rt::ElementKind::Button}});
  // `next` creates these two by name and `bell` plays the sound; none of them is an element of
  // this clip, so they are declared apart from the list above.
  registry.requireSymbol("ScreenA", rt::SymbolKind::Clip);
  registry.requireSymbol("ScreenB", rt::SymbolKind::Clip);
  registry.requireSound("Chime");
}

void HarnessProbe::onPad(const std::shared_ptr<rt::DisplayObject>& pad, void (HarnessProbe::*action)()) {
  handlers_.push_back(rt::makeHandler([this, action](rt::Event&) { (this->*action)(); }));
  pad->addEventListener(rt::EventType::Click, handlers_.back());
}

void HarnessProbe::bell() {
  if (ringing_) {
    chime_.stop();
  } else {
    chime_ = runtime().sound("Chime")->play(250, 2);
  }
  ringing_ = !ringing_;
}

void HarnessProbe::link() { runtime().openUrl("https://example.test/apps?from=" + runtime().domain()); }

void HarnessProbe::save() {
  const auto mover = element<rt::Clip>("mover");
  // 40 by 40 is the size of the square at scale 1, so the picture holds it edge to edge.
  auto png = runtime().encodePng(runtime().renderToBitmap(*mover->childByName("square"), 40, 40));
  if (!png) {
    runtime().trace("encode failed: " + png.error());
    return;
  }
  // The callback captures a bare `this`, so the owning object goes along as a shared pointer.
  runtime().saveFile(std::move(png.value()), "probe.png", shared_from_this(),
                     [this] { runtime().trace("save completed"); });
}

void HarnessProbe::hide() {
  if (hidden_) {
    runtime().showPointer();
  } else {
    // The second call has no effect of its own: hiding is a state, not a count, and a single
    // `showPointer` undoes both.
    runtime().hidePointer();
    runtime().hidePointer();
  }
  hidden_ = !hidden_;
}

void HarnessProbe::next() {
  // The old screen stays in the container until the delay has passed, and is removed before the
  // new one is added.
  runtime().setTimeout(250, shared_from_this(), [this] {
    while (container_->numChildren() > 0) container_->removeChild(container_->childAt(0).get());
    // The counter is read when the timer fires: 0 gives ScreenA, 1 ScreenB, 2 ScreenA again.
    container_->addChild(runtime().create(screens_++ % 2 == 0 ? "ScreenA" : "ScreenB"));
  });
}

void HarnessProbe::later() {
  runtime().setTimeout(100, shared_from_this(), [this] { runtime().trace("later"); });
  // Comes out before the delayed text although it is called second, and the line break splits it
  // into two trace lines.
  runtime().trace("first\nsecond");
}
