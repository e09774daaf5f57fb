#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The grammar every outbound address and tracking value must meet before
// the game starts, so a faulty table is refused at start-up rather than at
// a click: http or https, a host name or address that parses, a numeric
// port, no user info, and nothing a browser, a shell or a log would read
// differently from what the table says.
namespace linkcheck {

// Longest address handed to the URL opener, tracking query included.
inline constexpr std::size_t kMaxAddress = 2048;
// Longest domain string: a host name's longest.
inline constexpr std::size_t kMaxDomain = 253;

// What is wrong with the address, or nothing.
std::optional<std::string> addressFault(std::string_view address);
// What is wrong with a value that goes unescaped into the tracking query
// (a medium, a campaign, the domain string), or nothing.
std::optional<std::string> queryValueFault(std::string_view value, std::size_t maxLength);

}  // namespace linkcheck
