// JSON views of the host's objects for the CLI and the session protocol: a component tree as
// `repform describe` prints it, and editor values (variants) in both directions.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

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

// Bounds of every JSON text the host reads (a session line, an HTTP body, an --answer): deeper
// or longer input is refused before it is built, so that nothing recursive ever meets it.
inline constexpr int kMaxJsonDepth = 64;
inline constexpr size_t kMaxJsonText = size_t{16} << 20;

// The JSON value of text. Raises Exception with what is wrong, to follow "the request is" or
// "--answer:": "longer than 16 MiB", "not JSON at byte N" (": a NUL character" when one stands
// there), "nested deeper than 64 levels".
TJson ParseJsonText(const std::string& text);
// Raises the same "nested deeper than 64 levels" for a value built elsewhere. Walks the value
// without recursion.
void CheckJsonDepth(const TJson& json);
// The start of the value's JSON text for an error message: at most about 80 characters.
std::string JsonExcerpt(const TJson& json);

// The first component of that name below root in depth-first owner order, or nullptr. A dotted
// path ("EXPENSESExpenseFilter.__kbkFrame_0.edtDict") names, part by part, the first component
// of that name below the one before it, so that owners between them need not be named.
TComponent* FindComponentByName(TComponent& root, const std::string& name);
