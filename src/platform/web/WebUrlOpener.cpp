/*
 * Hands an address to the page's script only once its scheme has passed the check.
 */
#include "web/WebUrlOpener.h"

#include <algorithm>
#include <cctype>

#include "web/Js.h"

namespace web {

bool WebUrlOpener::allowed(const std::string& url) {
  auto starts = [&url](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return starts("http://") || starts("https://");
}

void WebUrlOpener::open(const std::string& url) {
  if (!allowed(url)) {
    mo_log(("links: not an http or https address, not opened: " + url).c_str());
    return;
  }
  mo_open_url(url.c_str());
}

}  // namespace web
