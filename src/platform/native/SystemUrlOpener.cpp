/*
 * Vets a web address by its text alone, then starts xdg-open on it as a child process and returns
 * without waiting. A started child stays in children_ until a poll finds it finished; open polls
 * first, so the list also shrinks when nothing else polls. A refused address or a failed start is
 * reported on standard error and adds no child.
 */
#include "native/SystemUrlOpener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <string>

namespace platform {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower needs a value in unsigned char range, so a negative char is cast first.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, sep);
  if (!equalsNoCase(scheme, "http") && !equalsNoCase(scheme, "https")) return false;

  std::string_view authority = url.substr(sep + 3);
  // Without a delimiter, substr clamps npos and takes the rest. For u@host:80/x this leaves
  // u@host:80, and cutting through the last @ leaves host and port 80.
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  // Brackets are handled first so that the colons of an IPv6 host are not taken for the port's.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
    }
  } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return false;
  // An empty port passes, since all_of holds for an empty range.
  return std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SystemUrlOpener::open(const std::string& url) {
  poll();
  if (!isOpenableUrl(url)) {
    std::cerr << "url opener: refused to open \"" << url << "\": not an http or https address\n";
    return;
  }
  const std::array<std::string, 2> argv{"xdg-open", url};
  auto child = ChildProcess::start(argv, ChildProcess::Output::Inherit);
  if (!child) {
    std::cerr << "url opener: " << child.error() << '\n';
    return;
  }
  children_.push_back(std::move(child.value()));
}

void SystemUrlOpener::poll() {
  std::erase_if(children_, [](ChildProcess& c) { return c.poll().has_value(); });
}

}  // namespace platform
