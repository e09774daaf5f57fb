#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DisplayObject.h"

namespace platform {

struct StateField {
  std::string name;
  std::string value;
};

// The fields of a state line, in their fixed order.
std::vector<StateField> stateFields(const rt::DisplayObject& node);

// What follows "state PATH": "missing", or the fields as name=value.
std::string stateText(const rt::DisplayObject* node);

// One field as `until` compares it: a missing element has only `present`
// (0); an unknown field name gives nothing.
std::optional<std::string> stateField(const rt::DisplayObject* node, std::string_view field);
bool isStateField(std::string_view field);
// Whether the field holds a number, so that `until` compares "2" and "2.0" as equal.
bool isNumericStateField(std::string_view field);

// The display tree under node, one element a line, indented by depth. The
// first line shows node under label; the others show each child's index,
// usable as a [N] path part.
std::vector<std::string> treeLines(const rt::DisplayObject& node, std::string_view label);

}  // namespace platform
