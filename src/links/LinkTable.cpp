/*
 * Reads the link table from JSON, refuses it on the first fault, and opens its entries at run
 * time. load reads the file and passes the text to parse, which checks the known entries one by
 * one and then looks for unknown ones, so a returned table holds exactly the names in kEntryNames.
 * openLink finds the table attached to the runtime's library, looks up the entry and adds the
 * tracking query if the entry has a medium.
 */
#include "links/LinkTable.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <optional>

#include "links/LinkAddress.h"
#include "runtime/BoundedFile.h"
#include "runtime/JsonText.h"
#include "runtime/Runtime.h"

namespace {

// Every control that opens an address names one of these.
constexpr const char* kEntryNames[] = {"privacyPolicy", "moreGames", "placeholder", "sibling1", "sibling2",
                                       "sibling3",      "sibling4",  "gallery1",    "gallery2", "gallery3",
                                       "gallery4",      "gallery5",  "gallery6",    "gallery7", "gallery8"};
// These entries must have a medium and a campaign; the others must have neither.
constexpr const char* kTracked[] = {"sibling1", "sibling2", "sibling3", "sibling4"};

// Pastes the parts together unescaped, so they must have passed queryValueFault. With medium "a",
// campaign "b" and domain "c" the address gains "?utm_medium=a&utm_campaign=b&utm_source=c".
std::string trackedAddress(const LinkEntry& e, std::string_view domain) {
  return e.address + "?utm_medium=" + e.medium + "&utm_campaign=" + e.campaign + "&utm_source=" + std::string(domain);
}

bool isTracked(const std::string& name) {
  for (const char* t : kTracked)
    if (name == t) return true;
  return false;
}

}  // namespace

rt::Result<LinkTable> LinkTable::load(const std::string& path) {
  auto body = rt::readBoundedFile(path, rt::kMaxDataFileBytes, path);
  if (!body) return rt::Error{body.error()};
  return parse(body.value(), path);
}

rt::Result<void> LinkTable::checkDomain(std::string_view domain) {
  // queryValueFault accepts empty text, so emptiness is refused here.
  if (domain.empty()) return rt::Error{"the domain string is empty"};
  if (auto f = linkcheck::queryValueFault(domain, linkcheck::kMaxDomain)) return rt::Error{"the domain string " + *f};
  return {};
}

rt::Result<LinkTable> LinkTable::parse(std::string_view body, const std::string& where) {
  using json = nlohmann::json;
  // Refusing duplicate keys keeps a repeated entry or field from silently replacing the first.
  auto parsed = rt::parseJsonText(body, where, rt::DuplicateKeys::Refuse);
  if (!parsed) return rt::Error{parsed.error()};
  const json& doc = parsed.value();
  if (!doc.is_object() || !doc.contains("links") || !doc["links"].is_object())
    return rt::Error{where + ": must be an object with a \"links\" object"};
  for (const auto& [key, value] : doc.items())
    if (key != "links") return rt::Error{where + ": \"" + key + "\" is not a part of the link table"};
  const json& links = doc["links"];
  LinkTable table;
  // Walking the known names, not the file's keys, is what finds a missing entry.
  for (const char* name : kEntryNames) {
    const std::string w = where + ": entry " + name;
    auto it = links.find(name);
    if (it == links.end()) return rt::Error{w + ": is missing"};
    if (!it->is_object()) return rt::Error{w + ": must be an object"};
    LinkEntry e{name, {}, {}, {}};
    // The targets point into e, so the loop below fills the entry directly. An absent field stays
    // empty and is judged afterwards.
    const std::pair<const char*, std::string*> fields[] = {
        {"address", &e.address}, {"medium", &e.medium}, {"campaign", &e.campaign}};
    for (const auto& [field, value] : it->items()) {
      bool known = false;
      for (const auto& [f, target] : fields) {
        if (field != f) continue;
        known = true;
        if (!value.is_string()) return rt::Error{w + ": \"" + field + "\" must be a text"};
        *target = value.get<std::string>();
      }
      // A misspelt field name is reported here instead of being dropped.
      if (!known) return rt::Error{w + ": \"" + field + "\" is not a field of an entry"};
    }
    if (e.address.empty()) return rt::Error{w + ": \"address\" is missing"};
    if (auto f = linkcheck::addressFault(e.address)) return rt::Error{w + ": \"address\" " + *f};
    // Empty values pass this check; whether they may be empty depends on the tracked list, which
    // is applied below.
    for (const auto& [field, value] : {std::pair{"medium", &e.medium}, {"campaign", &e.campaign}})
      if (auto f = linkcheck::queryValueFault(*value, linkcheck::kMaxAddress))
        return rt::Error{w + ": \"" + field + "\" " + *f};
    // The tracking query is appended with "?", so a tracked address has none of its own.
    if (isTracked(name) && e.address.find_first_of("?#") != std::string::npos)
      return rt::Error{w + ": a tracked \"address\" must not hold a query or a fragment"};
    // Together with the next check this makes e.tracked() agree with kTracked, which openLink
    // relies on.
    if (isTracked(name) && (e.medium.empty() || e.campaign.empty()))
      return rt::Error{w + ": a tracked entry needs \"medium\" and \"campaign\""};
    if (!isTracked(name) && (!e.medium.empty() || !e.campaign.empty()))
      return rt::Error{w + ": an untracked entry has no \"medium\" or \"campaign\""};
    // The domain string is added when the link opens; leave room for the longest one.
    const size_t longest = e.tracked() ? trackedAddress(e, "").size() + linkcheck::kMaxDomain : e.address.size();
    // For a tracked entry the size is taken with an empty domain and kMaxDomain is added: 1800
    // characters become 2053, more than 2048, and are refused at load.
    if (longest > linkcheck::kMaxAddress)
      return rt::Error{w + ": the address with its tracking query may run to " + std::to_string(longest) +
                       " characters, more than " + std::to_string(linkcheck::kMaxAddress)};
    table.entries_.emplace(name, std::move(e));
  }
  // The table now holds every known name, so a key not found in it is unknown.
  for (const auto& [name, value] : links.items())
    if (!table.entries_.count(name)) return rt::Error{where + ": entry " + name + ": is not an entry the game knows"};
  return table;
}

const LinkEntry* LinkTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

const LinkTable* LinkTable::of(const rt::Runtime& runtime) { return runtime.library().attachment<LinkTable>(); }

void openLink(rt::Runtime& runtime, std::string_view entry) {
  const LinkTable* table = LinkTable::of(runtime);
  assert(table && "the game's library is loaded with its link table");
  const LinkEntry* e = table ? table->find(entry) : nullptr;
  assert(e && "link controls name entries of the checked table");
  // Where asserts are compiled out, a missing table or entry makes the click do nothing.
  if (!e) return;
  if (!e->tracked()) {
    runtime.openUrl(e->address);
    return;
  }
  runtime.openUrl(trackedAddress(*e, runtime.domain()));
}
