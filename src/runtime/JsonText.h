#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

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

}  // namespace rt
