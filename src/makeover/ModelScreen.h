#pragma once

#include <memory>
#include <string>

#include "runtime/Clip.h"
#include "runtime/Handler.h"

class SaveDialog;

// The behaviour shared by the four model screens: one makeover clip under
// `mcCheese`, a save control that the finish stage reveals, and the picture
// export with its post-save dialog.
class ModelScreen : public rt::Clip {
 public:
  explicit ModelScreen(const rt::ClipInit& init);
  ~ModelScreen() override;

  void saveCapcter(rt::Event& e);
  void saveSuccessful();
  void closeSaveDialog(rt::Event& e);
  // A save that did not happen, for whatever reason: logged, nothing shown.
  void saveFailed(const std::string& why);

 private:
  void frame1();

  std::weak_ptr<rt::Clip> mcCheese;
  std::weak_ptr<rt::Clip> save_btnCapcter;
  // A child of this screen; holding it here owns nothing extra, the screen's
  // child list does.
  std::shared_ptr<SaveDialog> saveDialog;
  rt::HandlerPtr saveHandler_;
  rt::HandlerPtr closeHandler_;
};
