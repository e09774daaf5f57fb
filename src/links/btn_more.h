#pragma once

#include "runtime/Clip.h"

// A "more apps" badge that opens our store listing.
class btn_more : public rt::Clip {
 public:
  explicit btn_more(const rt::ClipInit& init);

 private:
  void area_intro_more_fun(rt::Event& e);
  rt::HandlerPtr areaHandler_;
};
