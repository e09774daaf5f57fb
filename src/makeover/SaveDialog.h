#pragma once

#include "runtime/Clip.h"

// The post-save dialog. Its own frame-1 action wires its two link controls;
// the model screen that shows it wires `closeBtn`.
class SaveDialog : public rt::Clip {
 public:
  explicit SaveDialog(const rt::ClipInit& init);

  void btnLogoMore(rt::Event& e);
  void btnLogoMore5(rt::Event& e);

 private:
  void frame1();
};
