// Reads the form notation of frame layouts into a tree of objects with their property values:
//   object lblCaption: TLabel
//     Left = 5
//     Caption = 'Код'#13#10'цели'
//     Anchors = [akLeft, akTop]
//     OnClick = chkClick
//   end
// The reader knows no classes; the loader (FormLoader) applies the tree to components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

class EFormParseError : public Exception {
  using Exception::Exception;
};

// A property value as written: an integer, a float, a string (quoted pieces and #NNN character
// codes joined, as UTF-8), an identifier (True, False, clBtnFace, a handler name), a set of
// identifiers ([akLeft, akTop]), a list of values ('a' 'b' in parentheses), a collection of
// items (<item ... end>), or binary data ({hex}).
struct TFormValue {
  enum class Kind { Integer, Float, String, Identifier, Set, List, Collection, Binary };
  Kind kind = Kind::Integer;
  long long integer = 0;
  double real = 0;
  std::string text;                                      // String, Identifier, Binary (hex digits)
  std::vector<std::string> set;                          // Set
  std::vector<TFormValue> list;                          // List
  std::vector<std::vector<struct TFormProperty>> items;  // Collection: each item's properties
};

struct TFormProperty {
  std::string name;  // may be dotted: Font.Style, Constraints.MinWidth
  TFormValue value;
  int line = 0;  // 1-based line of the property in the text
};

struct TFormObject {
  std::string name;  // may be empty (object : TLabel)
  std::string className;
  bool inherited = false;                 // "inherited" instead of "object"
  bool isInline = false;                  // "inline" instead of "object" (a frame placed on a form)
  std::vector<TFormProperty> properties;  // in text order
  std::vector<std::unique_ptr<TFormObject>> children;  // in text order
  int line = 0;
};

// Nesting of objects, lists and collections deeper than this is rejected as malformed.
inline constexpr int kMaxFormNesting = 64;

// Parses text; raises EFormParseError ("<source>: line N: what") on malformed input.
std::unique_ptr<TFormObject> ParseFormText(const std::string& text, const std::string& source);
