/*
 * Makes area_intro_more a button whose click opens the "moreGames" entry. The handler is created
 * before the frame scripts that use it, and the clip stops on frames 1 and 2.
 */
#include "links/btn_more.h"

#include "links/LinkTable.h"
#include "runtime/Runtime.h"

btn_more::btn_more(const rt::ClipInit& init) : Clip(init) {
  areaHandler_ = rt::makeHandler([this](rt::Event& e) { area_intro_more_fun(e); });
  addFrameScript(1, [this] {
    auto area_intro_more = element<rt::Clip>("area_intro_more");
    area_intro_more->addEventListener(rt::EventType::Click, areaHandler_);
    area_intro_more->setButtonMode(true);
    stop();
  });
  addFrameScript(2, [this] { stop(); });
}

void btn_more::area_intro_more_fun(rt::Event&) { openLink(runtime(), "moreGames"); }
