#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The shortest text that reads back to the value rounded to 6 significant
// digits: "1", "0.1", "478", "-15", "1e-7". Negative zero prints as "0" so
// that a value settling on zero from below reads the same as one from above.
std::string formatNumber(double value);

// A finite decimal number as scripts write it ("12", "-0.5", "1e3"); nothing
// for anything else, including trailing junk, "inf" and "nan".
std::optional<double> parseNumber(std::string_view text);

// A whole number of at least 0, written with digits only.
std::optional<std::uint64_t> parseCount(std::string_view text);

}  // namespace platform
