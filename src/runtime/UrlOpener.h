#pragma once

#include <string>

namespace rt {

// Hands an address to the system browser or store and returns at once.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

}  // namespace rt
