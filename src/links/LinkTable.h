#pragma once

#include <map>
#include <string>
#include <string_view>

#include "links/LinkEntry.h"
#include "runtime/Result.h"

namespace rt {
class Runtime;
}

// The named outbound addresses, read once with the library they belong to
// (attached to it) and never changed.
class LinkTable {
 public:
  static rt::Result<LinkTable> load(const std::string& path);
  static rt::Result<LinkTable> parse(std::string_view json, const std::string& where);
  // Whether a domain string may go unescaped into the tracking query.
  static rt::Result<void> checkDomain(std::string_view domain);
  const LinkEntry* find(std::string_view name) const;

  // The table the game's link controls open: the one read with the
  // library the runtime plays, nullptr before one is attached.
  static const LinkTable* of(const rt::Runtime& runtime);

 private:
  std::map<std::string, LinkEntry, std::less<>> entries_;
};

// Opens an entry through the URL opener, with the tracking query when the
// entry is tracked (the domain string read at this moment).
void openLink(rt::Runtime& runtime, std::string_view entry);
