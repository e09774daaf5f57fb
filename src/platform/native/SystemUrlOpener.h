#pragma once

#include <string_view>
#include <vector>

#include "native/ChildProcess.h"
#include "runtime/UrlOpener.h"

namespace platform {

// Whether an address is one the desktop may be asked to open: http or
// https (any case), a host, and no spaces or control characters that could
// smuggle a second argument or a hidden part past the reader.
bool isOpenableUrl(std::string_view url);

// Hands web addresses to the desktop's opener and never waits for it.
class SystemUrlOpener : public rt::UrlOpener {
 public:
  void open(const std::string& url) override;
  // Reaps openers that have finished; the front end's loop calls it.
  void poll();
  size_t running() const { return children_.size(); }

 private:
  std::vector<ChildProcess> children_;
};

}  // namespace platform
