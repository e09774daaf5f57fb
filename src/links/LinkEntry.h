#pragma once

#include <string>

// One named outbound address. An entry is tracked when its medium is set.
struct LinkEntry {
  std::string name;
  std::string address;
  std::string medium;
  std::string campaign;
  bool tracked() const { return !medium.empty(); }
};
