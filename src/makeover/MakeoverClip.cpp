/*
 * Runs one makeover as a clip of ten frames, one stage a frame. The constructor ties an action to
 * each frame; on entry the action announces the frame that follows, writes its debug line and
 * starts its stage, which attaches handlers to the elements standing on that frame. Those handlers
 * later send the clip on, which triggers the next action. Frames 1 and 10 also connect their link
 * buttons from tables, and frame 10 ends the run by loading the splash screen.
 */
#include "makeover/MakeoverClip.h"

#include <array>
#include <cassert>
#include <string>

#include "app/Config.h"
#include "app/Main.h"
#include "links/LinkTable.h"
#include "makeover/StickerStage.h"
#include "runtime/Runtime.h"

namespace {

using Link = MakeoverClip::LinkWiring;
using Mark = MakeoverClip::Mark;
using M = MakeoverClip;

// Each row pairs an element's name with the member function its click calls; wireLinks() turns
// rows into listeners. A new link needs a row here and a handler below.
constexpr std::array kFrame1Links{
    Link{"Morebtn", &M::btnLogoMore},
    Link{"yourLogoSmll", &M::btnLogoMore5, Mark::AsButton},
};

// In the order the finish stage attaches them. The gallery is never
// marked, so it shows no hand; the siblings get theirs on hover.
constexpr std::array kFrame10Links{
    Link{"Morebtn", &M::btnLogoMore2},
    Link{"yourLogoSmll", &M::btnLogoMore25, Mark::AsButton},
    Link{"tulvi_doctor", &M::tulvi_doctor_fun},
    Link{"tulvi_dress_btn", &M::tulvi_dress_btn_fun},
    Link{"tulvi_dif", &M::tulvi_dif_fun},
    Link{"vantrel_btn", &M::vantrel_btn_fun},
    Link{"img11", &M::img11_fun},
    Link{"img22", &M::img22_fun},
    Link{"img33", &M::img33_fun},
    Link{"img44", &M::img44_fun},
    Link{"img55", &M::img55_fun},
    Link{"img66", &M::img66_fun},
    Link{"img77", &M::img77_fun},
    Link{"img88", &M::img88_fun},
};

// These get only their hover handlers from this list. Their clicks come from the rows of the same
// names in kFrame10Links, so a renamed element must change in both.
constexpr std::array<std::string_view, 4> kSiblingButtons{"tulvi_doctor", "tulvi_dress_btn", "tulvi_dif",
                                                          "vantrel_btn"};

// The debug line each frame action writes first; empty for none.
constexpr std::array<std::string_view, 10> kFrameLines{"Level 1 tracing...", "",
                                                       "Level 2 tracing...", "Level 2 tracing...",
                                                       "Level 2 tracing...", "Level 3 tracing...",
                                                       "Level 3 tracing...", "Level 3 tracing...",
                                                       "Level 3 tracing...", "Level 55555 tracing"};

}  // namespace

MakeoverClip::MakeoverClip(const rt::ClipInit& init, TapForm tapForm, BrushForm brushForm)
    : rt::Clip(init), tapForm_(tapForm), brushForm_(brushForm) {
  addFrameScript(1, [this] { frame1(); });
  // f is captured by value, since the loop is over long before any of these scripts runs.
  for (int f = 2; f <= 9; ++f) addFrameScript(f, [this, f] { frameN(f); });
  addFrameScript(10, [this] { frame10(); });
}

void MakeoverClip::expectNext() {
  // The stages come in order; the finish stage leads back to the title,
  // which the screen that holds this clip expects already.
  const int next = currentFrame() + 1;
  // On frame 4 the list holds frame 5 of this clip. On frame 10 of 10 the next would be 11, so an
  // empty list is passed.
  std::vector<rt::Upcoming> upcoming;
  if (next <= totalFrames())
    upcoming.push_back({std::static_pointer_cast<const rt::Clip>(shared_from_this()), "", next});
  runtime().expect(*this, std::move(upcoming));
}

void MakeoverClip::frame1() {
  // A new clip plays; the makeover only ever moves by its stages' go-tos.
  stop();
  expectNext();
  runtime().trace(kFrameLines[0]);
  // The stage's handlers are attached before the links; on a shared element they would run in that
  // order.
  GameLevel_1();
  wireLinks(kFrame1Links);
}

void MakeoverClip::frameN(int frame) {
  // Frames count from 1 and the table from 0: frame 5 reads entry 4. Frame 2 has an empty entry
  // and so traces nothing.
  const std::string_view line = kFrameLines[static_cast<size_t>(frame - 1)];
  if (!line.empty()) runtime().trace(line);
  expectNext();
  switch (frame) {
    case 2:
      GameLevel_2();
      break;
    case 3:
      GameLevel_3();
      break;
    case 4:
      GameLevel_4();
      break;
    case 5:
      GameLevel_5();
      break;
    case 6:
      GameLevel_6();
      break;
    case 7:
      GameLevel_7();
      break;
    case 8:
      GameLevel_8();
      break;
    case 9:
      GameLevel_9();
      break;
    default:
      // Stops only builds with assertions on; otherwise an unexpected number starts no stage.
      assert(false && "frames 1 and 10 have actions of their own");
  }
}

void MakeoverClip::frame10() {
  stop();
  expectNext();
  runtime().trace(kFrameLines[9]);
  GameLevel_10();
  // The logo links first, then hover marks, then the remaining clicks: the
  // order in which a shared element's handlers run is the order attached.
  wireLinks(std::span(kFrame10Links).first(2));
  // One pair of handlers serves all four siblings. ButtonMouseOver4 learns from the event which of
  // them the pointer entered.
  auto over = rt::makeHandler([this](rt::Event& e) { ButtonMouseOver4(e); });
  auto out = rt::makeHandler([this](rt::Event& e) { ButtonMouseOut4(e); });
  for (auto name : kSiblingButtons) {
    auto sibling = element<rt::DisplayObject>(name);
    sibling->addEventListener(rt::EventType::Enter, over);
    sibling->addEventListener(rt::EventType::Leave, out);
  }
  // Rows from index 2 on: four siblings and eight gallery images. The split goes by position, so a
  // row inserted at the top of the table would push a logo link into this later group.
  wireLinks(std::span(kFrame10Links).subspan(2));
}

// Looks each element up on the current frame and uses it without a null check, so call this only
// once the frame that holds the elements has been entered. Their presence is part of the element
// list in MakeoverClasses.cpp. Each call adds listeners, so one call per group and entry is
// enough.
void MakeoverClip::wireLinks(std::span<const LinkWiring> links) {
  for (const LinkWiring& link : links) {
    auto control = element<rt::DisplayObject>(link.element);
    control->addEventListener(rt::EventType::Click,
                              rt::makeHandler([this, fn = link.handler](rt::Event& e) { (this->*fn)(e); }));
    // Button mode belongs to clips, so only an element that is a clip may be marked: yourLogoSmll
    // is one, while Morebtn is a button.
    if (link.mark == Mark::AsButton) element<rt::Clip>(link.element)->setButtonMode(true);
  }
}

void MakeoverClip::GameLevel_1() { TapChain::start(*this, tapForm_); }
void MakeoverClip::GameLevel_2() { attachNextOn(2); }
// The five brush stages differ only in their number and the variant's form. The number also picks
// the elements: stage 3 uses pan_brust1, stage 7 pan_brust5. They are looked up by name, so the
// clip must already stand on that frame.
void MakeoverClip::GameLevel_3() { startBrushStage(*this, 3, brushForm_); }
void MakeoverClip::GameLevel_4() { startBrushStage(*this, 4, brushForm_); }
void MakeoverClip::GameLevel_5() { startBrushStage(*this, 5, brushForm_); }
void MakeoverClip::GameLevel_6() { startBrushStage(*this, 6, brushForm_); }
void MakeoverClip::GameLevel_7() { startBrushStage(*this, 7, brushForm_); }
void MakeoverClip::GameLevel_8() { attachNextOn(8); }
void MakeoverClip::GameLevel_9() { startStickerStage(*this); }

void MakeoverClip::GameLevel_10() {
  // The save button belongs to the screen around this clip. Having no parent, or a parent without
  // that button, is accepted; restartWing is expected to be there.
  if (Clip* screen = parent()) {
    if (auto save = screen->findElement<rt::Clip>("save_btnCapcter")) save->setVisible(true);
  }
  element<rt::DisplayObject>("restartWing")
      ->addEventListener(rt::EventType::Click, rt::makeHandler([this](rt::Event& e) { OnCarGame1(e); }));
}

void MakeoverClip::attachNextOn(int from) {
  // Next_On stays attached after its click. Where the library lets one
  // Next_btn stand on frames 8 and 9, stage 8's handler is still there on
  // stage 9; it must not send the clip back into frame 9 and build the
  // sticker stage a second time.
  auto nextOn = rt::makeHandler([this, from](rt::Event&) {
    // With from = 8, a click on frame 8 goes to 9, and a later click on frame 9 does nothing.
    if (currentFrame() == from) gotoAndStop(from + 1);
  });
  element<rt::DisplayObject>("Next_btn")->addEventListener(rt::EventType::Click, nextOn);
}

void MakeoverClip::OnCarGame1(rt::Event&) { Main::getInstance().loadScreen(Config::SPLASH_SCREEN); }

void MakeoverClip::ButtonMouseOver4(rt::Event& e) {
  // currentTarget is the element the listener was attached to, which tells the four siblings
  // apart. Anything that is not a clip is passed over.
  if (auto* clip = dynamic_cast<rt::Clip*>(e.currentTarget)) clip->setButtonMode(true);
}

// Empty, so the button mode set on entering stays on after the pointer leaves.
void MakeoverClip::ButtonMouseOut4(rt::Event&) {}

// The four logo handlers open the same link key; they are separate members so that each table row
// can name its own.
void MakeoverClip::btnLogoMore(rt::Event&) { openLink(runtime(), "moreGames"); }
void MakeoverClip::btnLogoMore5(rt::Event&) { openLink(runtime(), "moreGames"); }
void MakeoverClip::btnLogoMore2(rt::Event&) { openLink(runtime(), "moreGames"); }
void MakeoverClip::btnLogoMore25(rt::Event&) { openLink(runtime(), "moreGames"); }
void MakeoverClip::tulvi_doctor_fun(rt::Event&) { openLink(runtime(), "sibling1"); }
void MakeoverClip::tulvi_dress_btn_fun(rt::Event&) { openLink(runtime(), "sibling2"); }
void MakeoverClip::tulvi_dif_fun(rt::Event&) { openLink(runtime(), "sibling3"); }
void MakeoverClip::vantrel_btn_fun(rt::Event&) { openLink(runtime(), "sibling4"); }
// The gallery number is the image number divided by 11: img33 opens gallery3, img88 gallery8.
void MakeoverClip::img11_fun(rt::Event&) { openLink(runtime(), "gallery1"); }
void MakeoverClip::img22_fun(rt::Event&) { openLink(runtime(), "gallery2"); }
void MakeoverClip::img33_fun(rt::Event&) { openLink(runtime(), "gallery3"); }
void MakeoverClip::img44_fun(rt::Event&) { openLink(runtime(), "gallery4"); }
void MakeoverClip::img55_fun(rt::Event&) { openLink(runtime(), "gallery5"); }
void MakeoverClip::img66_fun(rt::Event&) { openLink(runtime(), "gallery6"); }
void MakeoverClip::img77_fun(rt::Event&) { openLink(runtime(), "gallery7"); }
void MakeoverClip::img88_fun(rt::Event&) { openLink(runtime(), "gallery8"); }
