#include "headless/HarnessOutput.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {

void hexEscape(std::string& out, unsigned char c) {
  static const char* hex = "0123456789abcdef";
  out += "\\x";
  out += hex[c >> 4];
  out += hex[c & 15];
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n = 0;
  std::uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // C1 controls and the line and paragraph separators break lines for some readers.
  const bool breaks = (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
  if (overlong || surrogate || cp > 0x10FFFF || breaks) return 0;
  return n;
}

}  // namespace

std::string HarnessOutput::escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      hexEscape(out, c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const size_t n = utf8Length(text, i)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      hexEscape(out, c);
      ++i;
    }
  }
  return out;
}

void HarnessOutput::line(std::string_view kind, std::string_view rest) {
  if (closed_) return;
  // Waits of fractional milliseconds add up with rounding error; a clock
  // meant to stand at 100 must not print 99.
  const double now = std::floor(clock_() + 1e-6);
  // Whatever the text came from (a link table, a file name, the domain
  // string), one event stays one line, so no event can pose as another.
  out_ << static_cast<std::int64_t>(now) << ' ' << escape(kind) << ' ' << escape(rest) << '\n' << std::flush;
}

}  // namespace platform
