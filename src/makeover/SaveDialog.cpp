/*
 * Attaches click handlers to two controls when the dialog's first frame runs, both leading to the
 * same link-table entry.
 */
#include "makeover/SaveDialog.h"

#include "links/LinkTable.h"
#include "runtime/Runtime.h"

SaveDialog::SaveDialog(const rt::ClipInit& init) : rt::Clip(init) {
  addFrameScript(1, [this] { frame1(); });
}

void SaveDialog::frame1() {
  element<rt::DisplayObject>("Morebtn")->addEventListener(rt::EventType::Click,
                                                          rt::makeHandler([this](rt::Event& e) { btnLogoMore(e); }));
  // Fetched as a Clip because the button mode set below belongs to clips.
  auto logo = element<rt::Clip>("yourLogoSmll");
  logo->addEventListener(rt::EventType::Click, rt::makeHandler([this](rt::Event& e) { btnLogoMore5(e); }));
  logo->setButtonMode(true);
}

void SaveDialog::btnLogoMore(rt::Event&) { openLink(runtime(), "placeholder"); }

void SaveDialog::btnLogoMore5(rt::Event&) { openLink(runtime(), "placeholder"); }
