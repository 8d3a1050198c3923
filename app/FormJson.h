// JSON views of the host's objects for the CLI and the session protocol: a component tree as
// `repform describe` prints it, and editor values (variants) in both directions.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/rtl/Variant.h"

class TComponent;

using TJson = nlohmann::ordered_json;

// The component and, below "children", the components it owns in creation order: name, class,
// for controls the bounds, visible, enabled and the parent's name, then what the component's
// DescribeState sets (caption, text, checked, readOnly, items, itemIndex, hint, extras).
TJson DescribeComponent(const TComponent& component);

// Strings as strings, integers as numbers, Booleans, null, arrays as arrays, unassigned as
// {"unassigned": true}.
TJson VariantToJson(const Variant& value);
// The inverse for strings, integers, Booleans, null and arrays of them; {"unassigned": true}
// gives unassigned. Raises Exception for fractions and other objects.
Variant JsonToVariant(const TJson& json);

// The JSON text of json (indented by indent spaces a level, or one line for -1). A string that
// is not valid UTF-8 (a value set from raw bytes) shows U+FFFD for its bad bytes instead of
// failing the whole output.
std::string JsonText(const TJson& json, int indent = -1);

// The first component of that name below root in depth-first owner order, or nullptr. A dotted
// path ("GRIDGridControl.btnAdd") descends owner by owner.
TComponent* FindComponentByName(TComponent& root, const std::string& name);
