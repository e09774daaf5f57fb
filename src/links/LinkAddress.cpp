/*
 * Checks addresses and query values by hand and returns the first fault as text, or nothing when
 * the input passes. addressFault goes from coarse to fine: length, permitted bytes, escapes,
 * scheme, then the authority, which authorityFault splits into host and port. A bracketed host
 * goes to isIpv6, another to hostNameFault, which falls back on isIpv4 for hosts made of digits
 * and dots. queryValueFault is a separate, stricter check for text that is put into a query
 * without escaping.
 */
#include "links/LinkAddress.h"

#include <cstdint>

namespace linkcheck {

namespace {

// The ranges are spelled out because std::isalpha depends on the locale and is undefined for
// negative char values.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

// Names a byte that has no place in an address, in words a reader can act on.
std::string describe(unsigned char c) {
  static const char* hex = "0123456789ABCDEF";
  // High four bits first, then the low four: byte 0x7F gives '7' and 'F'. The parameter is
  // unsigned, so the shift cannot yield a negative index.
  std::string code = std::string("0x") + hex[c >> 4] + hex[c & 15];
  if (c < 0x20 || c == 0x7F) return "a control character (" + code + ")";
  if (c == ' ') return "a blank";
  if (c >= 0x80) return "a character outside ASCII (byte " + code + "; write it %-escaped)";
  return std::string("the character '") + static_cast<char>(c) + "'";
}

// Whole decimal number of at most 3 digits, 0 to 255, without leading zeros.
bool isOctet(std::string_view s) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  // Some parsers read a leading zero as octal, where 010 means 8, so the form is refused instead
  // of choosing a reading.
  if (s.size() > 1 && s[0] == '0') return false;
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v <= 255;
}

bool isIpv4(std::string_view s) {
  int parts = 0;
  while (true) {
    const auto dot = s.find('.');
    // An empty piece fails isOctet, so "1..2.3" and "1.2.3.4." are both refused.
    if (!isOctet(s.substr(0, dot))) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// Counts 16-bit groups and allows one "::", which must stand for at least one group. "::1" is
// elided with one group and passes; eight written groups pass only without "::".
bool isIpv6(std::string_view s) {
  int groups = 0;
  bool elided = false;
  if (s.substr(0, 2) == "::") {
    elided = true;
    s.remove_prefix(2);
    if (s.empty()) return true;
  }
  while (!s.empty()) {
    const auto colon = s.find(':');
    const std::string_view part = s.substr(0, colon);
    if (colon == std::string_view::npos && part.find('.') != std::string_view::npos) {
      if (!isIpv4(part)) return false;
      groups += 2;
      break;
    }
    if (part.empty() || part.size() > 4) return false;
    for (char c : part)
      if (!isHex(c)) return false;
    ++groups;
    if (colon == std::string_view::npos) break;
    s.remove_prefix(colon + 1);
    if (s.empty()) return false;  // a trailing single colon
    // One colon was just consumed, so another one here is a "::" in the middle. A second "::"
    // would leave the number of elided groups ambiguous.
    if (s[0] == ':') {
      if (elided) return false;
      elided = true;
      s.remove_prefix(1);
    }
  }
  return elided ? groups < 8 : groups == 8;
}

std::optional<std::string> hostNameFault(std::string_view host) {
  if (host.size() > kMaxDomain) return "the host name is longer than " + std::to_string(kMaxDomain) + " characters";
  bool allDigitsAndDots = true;
  std::string_view rest = host;
  while (true) {
    const auto dot = rest.find('.');
    const std::string_view label = rest.substr(0, dot);
    if (label.empty()) return std::string("the host name has an empty label");
    if (label.size() > 63) return std::string("a label of the host name is longer than 63 characters");
    if (label.front() == '-' || label.back() == '-')
      return std::string("a label of the host name starts or ends with '-'");
    for (char c : label) {
      if (!isAlpha(c) && !isDigit(c) && c != '-')
        return "the host name holds " + describe(static_cast<unsigned char>(c));
      if (!isDigit(c)) allDigitsAndDots = false;
    }
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
    // One trailing dot names the root, as in "example.com."
    if (rest.empty()) break;
  }
  if (allDigitsAndDots && !isIpv4(host)) return std::string("the host is neither a name nor an IPv4 address");
  return std::nullopt;
}

std::optional<std::string> authorityFault(std::string_view authority) {
  if (authority.find('@') != std::string_view::npos) return std::string("the address must not hold user info ('@')");
  std::string_view host = authority, port;
  // Brackets are handled first because the colons inside an IPv6 address would otherwise be taken
  // for the start of a port.
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::string("the IPv6 address has no closing ']'");
    if (!isIpv6(authority.substr(1, close - 1))) return std::string("the IPv6 address does not parse");
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::string("only a port may follow the IPv6 address");
      port = after.substr(1);
      if (port.empty()) return std::string("the port is empty");
    }
  } else {
    // The split is at the first colon, so a second one lands in the port and fails the digit check
    // below.
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return std::string("the port is empty");
    }
    if (host.empty()) return std::string("the host is empty");
    if (auto f = hostNameFault(host)) return f;
  }
  if (!port.empty()) {
    // Five digits at most keep v under 100000, far from overflow. Leading zeros are accepted:
    // "00080" is port 80.
    if (port.size() > 5) return "the port " + std::string(port) + " is not a number from 1 to 65535";
    std::uint32_t v = 0;
    for (char c : port) {
      if (!isDigit(c)) return "the port " + std::string(port) + " is not a number from 1 to 65535";
      v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (v < 1 || v > 65535) return "the port " + std::string(port) + " is not a number from 1 to 65535";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> addressFault(std::string_view a) {
  if (a.size() > kMaxAddress) return "is " + std::to_string(a.size()) + " characters long, more than " + std::to_string(kMaxAddress);
  // Screening the bytes first means the steps below meet only printable ASCII. The loop variable
  // is unsigned so that describe gets 128 to 255 and not a negative value.
  for (unsigned char c : a) {
    const char ch = static_cast<char>(c);
    if (!isUnreserved(ch) && !isSubDelim(ch) && ch != ':' && ch != '/' && ch != '?' && ch != '#' && ch != '[' &&
        ch != ']' && ch != '@' && ch != '%')
      return "holds " + describe(c);
  }
  // Two hex digits must follow within the text: in "%4" the index i + 2 equals the size, so it is
  // refused before a[i + 2] is read.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] == '%' && (i + 2 >= a.size() || !isHex(a[i + 1]) || !isHex(a[i + 2])))
      return std::string("holds a '%' that does not start a %-escape");
  std::string_view rest;
  if (a.substr(0, 8) == "https://")
    rest = a.substr(8);
  else if (a.substr(0, 7) == "http://")
    rest = a.substr(7);
  else
    return std::string("must be an http or https address");
  // The authority runs to the first of these characters. With none of them, end is npos, substr
  // takes the rest and the tail is empty.
  const auto end = rest.find_first_of("/?#");
  if (auto f = authorityFault(rest.substr(0, end))) return f;
  const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  const auto hash = tail.find('#');
  // Brackets belong only around an IPv6 host, and a '#' inside the fragment would be a second one.
  // The part before the first '#' and the part after it are searched separately.
  if (tail.substr(0, hash).find_first_of("[]") != std::string_view::npos ||
      (hash != std::string_view::npos && tail.substr(hash + 1).find_first_of("[]#") != std::string_view::npos))
    return std::string("holds '[', ']' or a second '#' outside the host");
  return std::nullopt;
}

// '&', '=', '#' or '%' in a value would change how the query splits or decodes, so they are
// refused here although addressFault accepts them. An empty value passes; callers that need one
// must check for that themselves.
std::optional<std::string> queryValueFault(std::string_view v, std::size_t maxLength) {
  if (v.size() > maxLength) return "is longer than " + std::to_string(maxLength) + " characters";
  for (unsigned char c : v)
    if (!isUnreserved(static_cast<char>(c)) && c != ':')
      return "holds " + describe(c) + "; only letters, digits and - . _ ~ : go unescaped into a query";
  return std::nullopt;
}

}  // namespace linkcheck
