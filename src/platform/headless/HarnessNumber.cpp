#include "headless/HarnessNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

std::string formatNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  std::string text = buf;
  if (text == "-0") return "0";
  // %g pads the exponent to two digits and signs it ("1e-07", "1e+06");
  // neither is needed to read the number back.
  const auto e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string_view exponent = std::string_view(text).substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      negative = exponent[0] == '-';
      exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
    text = mantissa + "e" + (negative ? "-" : "") + std::string(exponent);
  }
  return text;
}

std::optional<double> parseNumber(std::string_view text) {
  // from_chars takes no leading '+' but would take "inf" and "nan": check
  // the sign and the first digit here.
  std::string_view body = text;
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    body = text;
  } else if (!text.empty() && text[0] == '-') {
    body = text.substr(1);
  }
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> parseCount(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace platform
