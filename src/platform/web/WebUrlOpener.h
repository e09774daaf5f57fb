#pragma once

#include <string>

#include "runtime/UrlOpener.h"

namespace web {

// Opens http and https addresses in a new tab, with no way back into this
// page; anything else is refused and logged.
class WebUrlOpener : public rt::UrlOpener {
 public:
  void open(const std::string& url) override;
  static bool allowed(const std::string& url);
};

}  // namespace web
