#include "runtime/JsonText.h"

#include <set>
#include <string>
#include <vector>

namespace rt {

namespace {

using json = nlohmann::json;

struct DuplicateKey {
  std::string key;
};

// Where the parser stands. Kept only while a faulty text is parsed a second
// time, so the good path pays nothing for it, or when names given twice
// must be found, which nlohmann's parser lets pass.
class FieldTracker {
 public:
  explicit FieldTracker(DuplicateKeys duplicates) : duplicates_(duplicates) {}

  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        stack_.push_back({event == json::parse_event_t::array_start, {}, 0, {}});
        break;
      case json::parse_event_t::key:
        if (!stack_.empty() && parsed.is_string()) {
          Level& l = stack_.back();
          l.key = parsed.get<std::string>();
          if (duplicates_ == DuplicateKeys::Refuse && !l.seen.insert(l.key).second) throw DuplicateKey{l.key};
        }
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!stack_.empty()) stack_.pop_back();
        stepOver();
        break;
      case json::parse_event_t::value:
        stepOver();
        break;
    }
    return true;
  }

  std::string path() const {
    std::string out;
    for (const Level& l : stack_) {
      if (l.array) {
        out.append("[").append(std::to_string(l.index)).append("]");
      } else if (!l.key.empty()) {
        if (!out.empty()) out += '.';
        out += l.key;
      }
    }
    return out;
  }

 private:
  struct Level {
    bool array;
    std::string key;
    size_t index;
    std::set<std::string> seen;
  };
  void stepOver() {
    if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
  }
  DuplicateKeys duplicates_;
  std::vector<Level> stack_;
};

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string plain(const char* what) {
  std::string s(what);
  if (!s.empty() && s[0] == '[') {
    const auto end = s.find("] ");
    if (end != std::string::npos) s.erase(0, end + 2);
  }
  return s;
}

// An upper bound on the values a text holds: every value but the first of a
// list or object follows a comma, and a list or object adds itself and at
// most one first value. Counted before parsing, because the parsed tree
// costs some 80 bytes a value however short its text ("[]," is three).
size_t valueBound(std::string_view body) {
  size_t n = 0;
  bool inString = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ',') {
      ++n;
    } else if (c == '[' || c == '{') {
      n += 2;
    }
  }
  return n;
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads a plain string (no escapes) at `at`, leaving `at` past it.
std::optional<std::string_view> plainString(std::string_view body, size_t& at) {
  if (at >= body.size() || body[at] != '"') return std::nullopt;
  const size_t end = body.find_first_of("\"\\", at + 1);
  if (end == std::string_view::npos || body[end] != '"') return std::nullopt;
  std::string_view s = body.substr(at + 1, end - at - 1);
  for (unsigned char c : s)
    if (c < 0x20) return std::nullopt;
  at = end + 1;
  return s;
}

// Steps over one value at `at` (its strings, lists and objects balanced),
// up to the comma or closing brace that ends it.
bool skipValue(std::string_view body, size_t& at) {
  int depth = 0;
  const size_t start = at;
  for (; at < body.size(); ++at) {
    const char c = body[at];
    if (c == '"') {
      for (++at; at < body.size() && body[at] != '"'; ++at)
        if (body[at] == '\\') ++at;
      if (at >= body.size()) return false;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) {
      break;
    }
  }
  return depth == 0 && at < body.size() && at > start;
}

}  // namespace

std::optional<JsonMembers> splitJsonMembers(std::string_view body, std::string_view outer) {
  // The whole text's limit is the parse's to tell.
  if (valueBound(body) > kMaxJsonValues) return std::nullopt;
  size_t at = 0;
  auto skipSpace = [&] {
    while (at < body.size() && space(body[at])) ++at;
  };
  auto expect = [&](char c) {
    skipSpace();
    if (at >= body.size() || body[at] != c) return false;
    ++at;
    return true;
  };
  if (!expect('{')) return std::nullopt;
  skipSpace();
  if (plainString(body, at) != outer || !expect(':') || !expect('{')) return std::nullopt;
  JsonMembers members;
  skipSpace();
  if (at < body.size() && body[at] == '}') {
    ++at;
  } else {
    for (;;) {
      skipSpace();
      auto name = plainString(body, at);
      if (!name || !expect(':')) return std::nullopt;
      skipSpace();
      const size_t start = at;
      if (!skipValue(body, at)) return std::nullopt;
      size_t end = at;
      while (end > start && space(body[end - 1])) --end;
      members.emplace_back(std::string(*name), body.substr(start, end - start));
      if (body[at] == '}') {
        ++at;
        break;
      }
      if (body[at] != ',') return std::nullopt;
      ++at;
    }
  }
  if (!expect('}')) return std::nullopt;
  skipSpace();
  if (at != body.size()) return std::nullopt;
  return members;
}

Result<json> parseJsonText(std::string_view body, std::string_view where, DuplicateKeys duplicates) {
  const auto place = [&](const FieldTracker& tracker, const char* fault) {
    const std::string at = tracker.path();
    return std::string(where) + ": " + fault + (at.empty() ? std::string() : " at " + at);
  };
  if (valueBound(body) > kMaxJsonValues)
    return Error{std::string(where) + ": holds more than the " + std::to_string(kMaxJsonValues) + " values allowed"};
  if (duplicates == DuplicateKeys::Refuse) {
    FieldTracker tracker(duplicates);
    try {
      json doc = json::parse(body, std::ref(tracker));
      return doc;
    } catch (const DuplicateKey&) {
      return Error{place(tracker, "names a field twice")};
    } catch (const json::exception&) {
      // Reported below, as for any faulty text.
    }
  }
  try {
    return json::parse(body);
  } catch (const json::exception& first) {
    FieldTracker tracker(DuplicateKeys::LastWins);
    std::string message = plain(first.what());
    try {
      [[maybe_unused]] const json partial = json::parse(body, std::ref(tracker));
    } catch (const json::exception& again) {
      message = plain(again.what());
    }
    const bool overflow = dynamic_cast<const json::out_of_range*>(&first) != nullptr;
    return Error{place(tracker, overflow ? "holds a number that fits no field" : "is not valid JSON") + ": " + message};
  }
}

}  // namespace rt
