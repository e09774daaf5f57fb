#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Result.h"

namespace rt {

enum class DuplicateKeys {
  LastWins,  // as JSON parsers do; the quick path
  Refuse,    // a name given twice in one object is a fault
};

// Some 25 times the values of the largest art file the game ships; the
// parsed tree of that many stays near 100 MB.
inline constexpr size_t kMaxJsonValues = 1'000'000;

// Parses a JSON document. Any fault, a number too large for any field
// among them, comes back as a message headed by `where` that says at
// which field it lies ("links.moreGames.address") as well as what it is.
Result<nlohmann::json> parseJsonText(std::string_view body, std::string_view where,
                                     DuplicateKeys duplicates = DuplicateKeys::LastWins);

// A document {"OUTER": {"NAME": VALUE, ...}} cut into its inner members,
// each its name and the text of its value, in the text's order, so that a
// large document of many values can be parsed a value at a time. Only the
// frame around the values is checked here; none when the text is shaped
// any other way (another member, a name with an escape, a stray byte),
// which is then parsed whole for its faults to be told as they are.
using JsonMembers = std::vector<std::pair<std::string, std::string_view>>;
std::optional<JsonMembers> splitJsonMembers(std::string_view body, std::string_view outer);

}  // namespace rt
