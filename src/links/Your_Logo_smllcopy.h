#pragma once

#include "runtime/Clip.h"

// The studio's small logo, which opens our store listing.
class Your_Logo_smllcopy : public rt::Clip {
 public:
  explicit Your_Logo_smllcopy(const rt::ClipInit& init);

 private:
  void logo_area_fun(rt::Event& e);
  rt::HandlerPtr logoAreaHandler_;
};
