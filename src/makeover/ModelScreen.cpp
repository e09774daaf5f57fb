#include "makeover/ModelScreen.h"

#include <cassert>
#include <string>

#include "app/Config.h"
#include "app/Main.h"
#include "makeover/SaveDialog.h"
#include "runtime/PictureSize.h"
#include "runtime/Runtime.h"

namespace {
constexpr const char* kPictureName = "New_MakeUp_DressUp.png";
}

ModelScreen::ModelScreen(const rt::ClipInit& init) : rt::Clip(init) {
  addFrameScript(1, [this] { frame1(); });
  gotoAndStop(1);
}

ModelScreen::~ModelScreen() = default;

void ModelScreen::frame1() {
  stop();
  mcCheese = element<rt::Clip>("mcCheese");
  auto save = element<rt::Clip>("save_btnCapcter");
  save_btnCapcter = save;
  save->setVisible(false);
  save->setButtonMode(true);
  if (!saveHandler_) saveHandler_ = rt::makeHandler([this](rt::Event& e) { saveCapcter(e); });
  save->addEventListener(rt::EventType::Click, saveHandler_);
}

void ModelScreen::saveCapcter(rt::Event&) {
  auto clip = mcCheese.lock();
  assert(clip && "the makeover clip stands on the model screen's only frame");
  if (!clip) return;
  // The parent's measure, with the fractions dropped: the picture is exactly
  // as large as the clip's content seen from this screen, up to the cap.
  // Beyond it the picture is cut, as content beyond the measure is, from the
  // clip's origin. The finish stage's Restart stands over the picture, on a
  // layer the picture leaves out, so it can be larger than the strip below.
  const rt::Rect measured = clip->placedPictureBounds();
  const int w = rt::pictureSide(measured.width());
  const int h = rt::pictureSide(measured.height());
  rt::Bitmap picture = runtime().renderPicture(*clip);
  auto png = runtime().encodePng(picture);
  if (!png) {
    saveFailed("cannot encode the " + std::to_string(w) + "x" + std::to_string(h) + " picture as PNG: " + png.error());
    return;
  }
  runtime().saveFile(std::move(png.value()), kPictureName, sharedClip(), [this] { saveSuccessful(); },
                     [this](const std::string& why) { saveFailed(why); });
}

void ModelScreen::saveSuccessful() {
  auto dialog = runtime().createAs<SaveDialog>("SaveDialog");
  assert(dialog && "the library check guarantees the SaveDialog symbol and its class");
  if (!dialog) return;
  addChild(dialog);
  saveDialog = dialog;
  if (!closeHandler_) closeHandler_ = rt::makeHandler([this](rt::Event& e) { closeSaveDialog(e); });
  auto close = dialog->element<rt::Clip>("closeBtn");
  close->addEventListener(rt::EventType::Release, closeHandler_);
  close->setButtonMode(true);
}

void ModelScreen::saveFailed(const std::string& why) {
  // The game shows no messages: the finish stage stays as it was, with its
  // save control, and the player may simply save again. Only the log hears.
  runtime().reportFault("picture export: " + why);
}

void ModelScreen::closeSaveDialog(rt::Event&) {
  // Loading the title screen lets this screen go; keep it until we return.
  auto self = sharedClip();
  if (saveDialog) {
    removeChild(saveDialog.get());
    saveDialog.reset();
  }
  Main::getInstance().loadScreen(Config::SPLASH_SCREEN);
}
