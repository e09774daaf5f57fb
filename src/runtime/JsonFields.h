#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/Paint.h"

namespace rt {

// Typed reads of the fields of a library's JSON objects. A field of the
// wrong type or out of range throws a LoadFault naming `where` and the key;
// an absent one gives `def`.
class JsonFields {
 public:
  using json = nlohmann::json;

  static std::string describe(const json& j);
  static double number(const json& obj, const char* key, double def, const std::string& where);
  // A number from lo to hi.
  static double number(const json& obj, const char* key, double def, double lo, double hi, const std::string& where);
  static std::string text(const json& obj, const char* key, const std::string& def, const std::string& where);
  static bool boolean(const json& obj, const char* key, bool def, const std::string& where);
  // A whole number from lo to hi, checked before it is narrowed.
  static int whole(const json& obj, const char* key, int def, int lo, int hi, const std::string& where);
  static const json& object(const json& obj, const char* key, const std::string& where);
  // A list of n numbers, each from -limit to limit.
  static std::vector<double> numbers(const json& j, size_t n, double limit, const char* what,
                                     const std::string& where);
  // A number as a message shows it: "1e+20", "0.5".
  static std::string shown(double v);
  static Color color(const std::string& s, const std::string& where);
};

}  // namespace rt
