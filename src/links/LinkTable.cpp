#include "links/LinkTable.h"

#include <cassert>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "runtime/Runtime.h"

namespace {

// Every control that opens an address names one of these.
constexpr const char* kEntryNames[] = {"privacyPolicy", "moreGames", "placeholder", "sibling1", "sibling2",
                                       "sibling3",      "sibling4",  "gallery1",    "gallery2", "gallery3",
                                       "gallery4",      "gallery5",  "gallery6",    "gallery7", "gallery8"};
constexpr const char* kTracked[] = {"sibling1", "sibling2", "sibling3", "sibling4"};

std::optional<LinkTable>& slot() {
  static std::optional<LinkTable> table;
  return table;
}

bool isTracked(const std::string& name) {
  for (const char* t : kTracked)
    if (name == t) return true;
  return false;
}

}  // namespace

rt::Result<LinkTable> LinkTable::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return rt::Error{path + ": cannot be read"};
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path);
}

rt::Result<LinkTable> LinkTable::parse(std::string_view body, const std::string& where) {
  using json = nlohmann::json;
  json doc;
  try {
    doc = json::parse(body);
  } catch (const json::parse_error& e) {
    return rt::Error{where + ": is not valid JSON: " + e.what()};
  }
  if (!doc.is_object() || !doc.contains("links") || !doc["links"].is_object())
    return rt::Error{where + ": must be an object with a \"links\" object"};
  const json& links = doc["links"];
  LinkTable table;
  for (const char* name : kEntryNames) {
    const std::string w = where + ": entry " + name;
    auto it = links.find(name);
    if (it == links.end()) return rt::Error{w + ": is missing"};
    if (!it->is_object()) return rt::Error{w + ": must be an object"};
    LinkEntry e{name, {}, {}, {}};
    for (auto [field, target] : {std::pair{"address", &e.address}, {"medium", &e.medium}, {"campaign", &e.campaign}}) {
      auto f = it->find(field);
      if (f == it->end()) continue;
      if (!f->is_string()) return rt::Error{w + ": \"" + field + "\" must be a text"};
      *target = f->get<std::string>();
    }
    if (e.address.rfind("https://", 0) != 0 && e.address.rfind("http://", 0) != 0)
      return rt::Error{w + ": \"address\" must be an http or https address"};
    if (e.address.find_first_of(" \t\r\n") != std::string::npos)
      return rt::Error{w + ": \"address\" must not hold blanks"};
    // The tracking query is appended with "?", so a tracked address has none of its own.
    if (isTracked(name) && e.address.find_first_of("?#") != std::string::npos)
      return rt::Error{w + ": a tracked \"address\" must not hold a query or a fragment"};
    if (isTracked(name) && (e.medium.empty() || e.campaign.empty()))
      return rt::Error{w + ": a tracked entry needs \"medium\" and \"campaign\""};
    if (!isTracked(name) && (!e.medium.empty() || !e.campaign.empty()))
      return rt::Error{w + ": an untracked entry has no \"medium\" or \"campaign\""};
    table.entries_.emplace(name, std::move(e));
  }
  for (const auto& [name, value] : links.items())
    if (!table.entries_.count(name)) return rt::Error{where + ": entry " + name + ": is not an entry the game knows"};
  return table;
}

const LinkEntry* LinkTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

void LinkTable::install(LinkTable table) { slot() = std::move(table); }

const LinkTable& LinkTable::installed() {
  assert(slot() && "the link table is installed at start-up");
  return *slot();
}

void openLink(rt::Runtime& runtime, std::string_view entry) {
  const LinkEntry* e = LinkTable::installed().find(entry);
  assert(e && "link controls name entries of the checked table");
  if (!e) return;
  if (!e->tracked()) {
    runtime.openUrl(e->address);
    return;
  }
  runtime.openUrl(e->address + "?utm_medium=" + e->medium + "&utm_campaign=" + e->campaign +
                  "&utm_source=" + runtime.domain());
}
