/*
 * Makes logo_area a button whose click opens the "moreGames" entry. The constructor creates the
 * handler, and the frame 1 script looks up the element and attaches it.
 */
#include "links/Your_Logo_smllcopy.h"

#include "links/LinkTable.h"
#include "runtime/Runtime.h"

Your_Logo_smllcopy::Your_Logo_smllcopy(const rt::ClipInit& init) : Clip(init) {
  logoAreaHandler_ = rt::makeHandler([this](rt::Event& e) { logo_area_fun(e); });
  addFrameScript(1, [this] {
    auto logo_area = element<rt::Clip>("logo_area");
    logo_area->addEventListener(rt::EventType::Click, logoAreaHandler_);
    logo_area->setButtonMode(true);
  });
}

void Your_Logo_smllcopy::logo_area_fun(rt::Event&) { openLink(runtime(), "moreGames"); }
