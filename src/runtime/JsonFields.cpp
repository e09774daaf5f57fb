/*
 * Reads typed values out of parsed JSON and turns each mismatch into a message that names the
 * place and the key. The scalar readers look the key up, hand back the default when it is absent,
 * and check the type before converting. The ranged number() and whole() build on the plain
 * number(), so they share its type and finiteness checks. Control leaves through fault(), which
 * throws, so the code after a failed check never runs.
 */
#include "runtime/JsonFields.h"

#include <cmath>
#include <cstdio>

#include "runtime/LoadFault.h"

namespace rt {

std::string JsonFields::describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    // Signed, unsigned and floating numbers are separate types in nlohmann's library and all end
    // up here.
    default:
      return "a number";
  }
}

double JsonFields::number(const json& obj, const char* key, double def, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) fault(where, std::string("\"") + key + "\" must be a number, not " + describe(*it));
  const double v = it->get<double>();
  if (!std::isfinite(v)) fault(where, std::string("\"") + key + "\" is not a finite number");
  return v;
}

double JsonFields::number(const json& obj, const char* key, double def, double lo, double hi,
                          const std::string& where) {
  // The default passes through the range check too, so it must lie from lo to hi: with lo 1 and a
  // default of 0, an absent key is a fault.
  const double v = number(obj, key, def, where);
  if (v < lo || v > hi)
    fault(where, std::string("\"") + key + "\" must be from " + shown(lo) + " to " + shown(hi) + ", not " + shown(v));
  return v;
}

std::string JsonFields::shown(double v) {
  char buf[32];
  // %g keeps six significant digits, so 1234567 reads "1.23457e+06"; the result fits the buffer
  // with room to spare.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string JsonFields::text(const json& obj, const char* key, const std::string& def, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) fault(where, std::string("\"") + key + "\" must be a text, not " + describe(*it));
  return it->get<std::string>();
}

bool JsonFields::boolean(const json& obj, const char* key, bool def, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_boolean()) fault(where, std::string("\"") + key + "\" must be true or false, not " + describe(*it));
  return it->get<bool>();
}

int JsonFields::whole(const json& obj, const char* key, int def, int lo, int hi, const std::string& where) {
  const double v = number(obj, key, def, where);
  // The value is judged as a double because casting one that an int cannot hold is undefined. 3.0
  // passes as 3, while 2.5 and 1e10 are refused. As in the ranged number(), the default is checked
  // as well.
  if (v != std::floor(v) || v < lo || v > hi)
    fault(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi));
  return static_cast<int>(v);
}

// Has no default, so an absent key is a fault. The result refers into obj and is valid only while
// obj lives and keeps that member.
const JsonFields::json& JsonFields::object(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) fault(where, std::string("\"") + key + "\" is missing");
  if (!it->is_object()) fault(where, std::string("\"") + key + "\" must be an object, not " + describe(*it));
  return *it;
}

std::vector<double> JsonFields::numbers(const json& j, size_t n, double limit, const char* what,
                                        const std::string& where) {
  // The length must match exactly, so callers can index the result up to n - 1 without checking.
  if (!j.is_array() || j.size() != n)
    fault(where, std::string("\"") + what + "\" must be a list of " + std::to_string(n) + " numbers");
  std::vector<double> out;
  for (const auto& v : j) {
    if (!v.is_number()) fault(where, std::string("\"") + what + "\" must hold numbers only");
    const double x = v.get<double>();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(std::abs(x) <= limit))
      fault(where, std::string("\"") + what + "\" must hold numbers from " + shown(-limit) + " to " + shown(limit) +
                       ", not " + shown(x));
    out.push_back(x);
  }
  return out;
}

Color JsonFields::color(const std::string& s, const std::string& where) {
  auto hex = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fault(where, "colour \"" + s + "\" is not #RGB, #RRGGBB or #RRGGBBAA");
  };
  if (s.empty() || s[0] != '#') fault(where, "colour \"" + s + "\" is not #RGB, #RRGGBB or #RRGGBBAA");
  const std::string h = s.substr(1);
  // Dividing by 15 equals doubling the digit: 8 gives 8 / 15, the same as 0x88 / 255 = 136 / 255.
  // Alpha is 1, fully opaque.
  if (h.size() == 3) return Color{hex(h[0]) / 15.0, hex(h[1]) / 15.0, hex(h[2]) / 15.0, 1};
  if (h.size() == 6 || h.size() == 8) {
    // Takes the two digits starting at i: "80" gives (8 * 16 + 0) / 255, about 0.502. The length
    // check above keeps i + 1 inside the text.
    auto byte = [&](size_t i) { return (hex(h[i]) * 16 + hex(h[i + 1])) / 255.0; };
    return Color{byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0};
  }
  // Reached when the number of digits is not 3, 6 or 8; a bad digit has already thrown in hex().
  fault(where, "colour \"" + s + "\" is not #RGB, #RRGGBB or #RRGGBBAA");
}

}  // namespace rt
