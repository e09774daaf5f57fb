#pragma once

#include "headless/HarnessOutput.h"
#include "runtime/UrlOpener.h"

namespace platform {

// Reports the address as a `url` line; nothing is opened.
class HeadlessUrlOpener : public rt::UrlOpener {
 public:
  explicit HeadlessUrlOpener(HarnessOutput& output) : output_(output) {}
  void open(const std::string& url) override { output_.line("url", url); }

 private:
  HarnessOutput& output_;
};

}  // namespace platform
