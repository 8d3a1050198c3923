/*
 * Checks ParseFormText from the outside: text goes in, and either a tree of objects with
 * properties, children and line numbers or an EFormParseError message comes out. Good values are
 * wrapped in a one-property object by ParseValueText and turned by Show into compact text, so a
 * table row can compare nested values as plain strings. Bad input goes through ParseError, which
 * hands back the message for an exact comparison. The last test drives the nesting limit from both
 * sides.
 */
#include "platform/vcl/FormParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A value as compact text: i:5 f:1.5 s:abc id:True [a,b] (s:a s:b) <{W=i:1}{}> b:0A
std::string Show(const TFormValue& value) {
  using Kind = TFormValue::Kind;
  std::string out;
  switch (value.kind) {
    case Kind::Integer:
      return "i:" + std::to_string(value.integer);
    case Kind::Float: {
      char buffer[32];
      // %g keeps six significant digits and drops trailing zeros, so -2.5E3 shows as f:-2500 and
      // rows can't tell apart reals that differ further down.
      std::snprintf(buffer, sizeof buffer, "f:%g", value.real);
      return buffer;
    }
    case Kind::String:
      return "s:" + value.text;
    case Kind::Identifier:
      return "id:" + value.text;
    case Kind::Binary:
      return "b:" + value.text;
    case Kind::Set:
      // An empty out means no name has been added yet, so the comma goes only between names and an
      // empty set shows as [].
      for (const std::string& name : value.set) out += (out.empty() ? "" : ",") + name;
      return "[" + out + "]";
    case Kind::List:
      // Recursion gives a nested list its own brackets: ((1) ()) shows as ((i:1) ()), so the depth
      // of each item is compared too.
      for (const TFormValue& item : value.list) out += (out.empty() ? "" : " ") + Show(item);
      return "(" + out + ")";
    case Kind::Collection:
      for (const auto& item : value.items) {
        // Starts afresh for each item, so the space separator restarts and an item without
        // properties shows as {}.
        std::string props;
        for (const TFormProperty& p : item)
          props += (props.empty() ? "" : " ") + p.name + "=" + Show(p.value);
        out += "{" + props + "}";
      }
      return "<" + out + ">";
  }
  // Each case above returns, so this is reached only by a kind that has no case, and gives an
  // empty string.
  return out;
}

TFormValue ParseValueText(const std::string& valueText) {
  const auto root = ParseFormText("object a: TA\n  X = " + valueText + "\nend\n", "test.dfm");
  EXPECT_EQ(root->properties.size(), 1u);
  return root->properties.at(0).value;
}

// Returns "(parsed)" when nothing is thrown, so a wrongly accepted text fails the comparison with
// a readable difference. Other exception types pass through and fail the test.
std::string ParseError(const std::string& text) {
  try {
    ParseFormText(text, "test.dfm");
  } catch (const EFormParseError& e) {
    return e.Message();
  }
  return "(parsed)";
}

// The text also varies the syntax: keywords in capitals, an end on the same line as its object,
// and a nameless object written both with and without the colon.
TEST(ParseFormText, ReadsObjectsPropertiesAndLines) {
  const auto root = ParseFormText(
      "object TkbkFilterFrame: TFrame\n"
      "  Width = 233\n"
      "  Font.Style = [fsBold]\n"
      "  object chk: TCheckBox\n"
      "    Caption = 'кроме'\n"
      "    OnClick = chkClick\n"
      "  end\n"
      "  INHERITED base: TPanel\n"
      "  END\n"
      "  inline fram: TFrame end\n"
      "  object TLabel\n"
      "  end\n"
      "  object : TEdit\n"
      "  end\n"
      "end\n",
      "KBKFrame");
  EXPECT_EQ(root->name, "TkbkFilterFrame");
  EXPECT_EQ(root->className, "TFrame");
  EXPECT_EQ(root->line, 1);
  ASSERT_EQ(root->properties.size(), 2u);
  EXPECT_EQ(root->properties[1].name, "Font.Style");
  EXPECT_EQ(root->properties[1].line, 3);

  struct Child {
    const char* name;
    const char* className;
    bool inherited, isInline;
    int line;
  };
  const Child want[] = {{"chk", "TCheckBox", false, false, 4},
                        {"base", "TPanel", true, false, 8},
                        {"fram", "TFrame", false, true, 10},
                        {"", "TLabel", false, false, 11},
                        {"", "TEdit", false, false, 13}};
  // Must be an ASSERT, because the loop below indexes children by the size of want.
  ASSERT_EQ(root->children.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].className);
    const TFormObject& child = *root->children[i];
    EXPECT_EQ(child.name, want[i].name);
    EXPECT_EQ(child.className, want[i].className);
    EXPECT_EQ(child.inherited, want[i].inherited);
    EXPECT_EQ(child.isInline, want[i].isInline);
    EXPECT_EQ(child.line, want[i].line);
  }
  const TFormObject& chk = *root->children[0];
  ASSERT_EQ(chk.properties.size(), 2u);
  EXPECT_EQ(Show(chk.properties[0].value), "s:кроме");
  EXPECT_EQ(Show(chk.properties[1].value), "id:chkClick");

  // A leading UTF-8 byte order mark is skipped and CRLF ends a line just as LF does.
  EXPECT_EQ(ParseFormText("\xEF\xBB\xBFobject a: TA\r\nend\r\n", "bom")->name, "a");
}

// Rows worth knowing before a change: hexadecimal fills all 64 bits, so $FFFFFFFFFFFFFFFF reads as
// -1, while a minus before $10 gives -16. Character codes are Unicode code points stored as UTF-8,
// and quoted and # pieces that touch form one string. In a list, 'a' and 'b' on separate lines are
// two items, but 'b' + 'c' is one.
TEST(ParseFormText, ReadsEveryValueKind) {
  struct Case {
    const char* text;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"5", "i:5"},
           {"-12", "i:-12"},
           {"+7", "i:7"},
           {"$FF", "i:255"},
           {"-$10", "i:-16"},
           {"$FFFFFFFFFFFFFFFF", "i:-1"},
           {"9223372036854775807", "i:9223372036854775807"},
           {"1.5", "f:1.5"},
           {"-2.5E3", "f:-2500"},
           {"''", "s:"},
           {"'it''s'", "s:it's"},
           {"'Код'#13#10'цели'", "s:Код\r\nцели"},
           {"#1050#1086#1076", "s:Код"},
           {"#$41'b'#$10FFFF", "s:Ab\xF4\x8F\xBF\xBF"},
           {"'one ' +\n    'two' + 'three'", "s:one twothree"},
           {"True", "id:True"},
           {"Owner.chkClick", "id:Owner.chkClick"},
           {"[akLeft, akTop]", "[akLeft,akTop]"},
           {"[]", "[]"},
           {"(\n 'a'\n 'b' + 'c'\n 5)", "(s:a s:bc i:5)"},
           {"((1) ())", "((i:1) ())"},
           {"<\n item\n  Caption = 'x'\n  Width = 5\n end\n item\n end>",
            "<{Caption=s:x Width=i:5}{}>"},
           {"<>", "<>"},
           {"{ 0A1b\n  FF }", "b:0A1bFF"},
           {"{}", "b:"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Show(ParseValueText(c.text)), c.want);
  }
}

TEST(ParseFormText, RejectsMalformedTextNamingSourceAndLine) {
  const std::string head = "object a: TA\n";
  struct Case {
    std::string text;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", "line 1: expected 'object', 'inherited' or 'inline', found end of text"},
           {"Left = 5", "line 1: expected 'object', 'inherited' or 'inline', found 'Left'"},
           {head + "  Caption = 'abc\nend", "line 2: unterminated string"},
           {head + "  Left = 5\n", "line 3: 'end' missing for object 'a: TA' of line 1"},
           {head + "end\nend", "line 3: unexpected 'end' after the final 'end'"},
           {head + "  Left 5\nend", "line 2: expected '=' after 'Left', found '5'"},
           {head + "  Left =\nend", "line 3: expected a value, found 'end'"},
           {head + "  Left = -\nend", "line 2: expected a value, found '-'"},
           {head + "  A = [akLeft akTop]\nend",
            "line 2: expected ',' or ']' in a set, found 'akTop'"},
           {head + "  A = [1]\nend", "line 2: expected an identifier in a set, found '1'"},
           {head + "  C = 'a' +\nend", "line 3: expected a string after '+', found 'end'"},
           {head + "  D = {0A1}\nend", "line 2: binary data has an odd number of hex digits"},
           {head + "  D = {0AZZ}\nend", "line 2: unexpected character 'Z' in binary data"},
           {head + "  D = {0A\n", "line 2: unterminated binary data"},
           {head + "  L = 99999999999999999999\nend",
            "line 2: integer '99999999999999999999' out of range"},
           {head + "  L = 1e999\nend", "line 2: number '1e999' out of range"},
           {head + "  L = $10000000000000000\nend", "line 2: hexadecimal number out of range"},
           {head + "  L = 12px\nend", "line 2: malformed number '12p'"},
           {head + "  C = #55296\nend", "line 2: character code #55296 is a surrogate"},
           {head + "  C = #99999999\nend", "line 2: character code above #1114111"},
           {head + "  C = #\nend", "line 2: character code expected after '#'"},
           {head + "  I = ('a'\n", "line 3: ')' missing for the list of line 2"},
           {head + "  I = <\n item\n  W = 1\n >\nend",
            "line 5: expected a property name, found '>'"},
           {head + "  I = < W = 1 >\nend", "line 2: expected 'item' or '>', found 'W'"},
           {head + "  I = <\n item\n  W = 1\n", "line 5: 'end' missing for the item of line 3"},
           {head + "  @\nend", "line 2: unexpected character '@'"},
           {head + "  C = 'x'\x01\nend", "line 2: unexpected character #1"},
           {"object a.b: TA\nend", "line 1: expected an object name, found 'a.b'"},
           {"object a: end", "line 1: expected a class name, found 'end'"},
       }) {
    SCOPED_TRACE(c.text);
    // The source name given to the parser leads the message, and the rows leave it out.
    EXPECT_EQ(ParseError(c.text), std::string("test.dfm: ") + c.want);
  }
}

TEST(ParseFormText, BoundsNesting) {
  // Opens one object per line, so the object at depth n stands on line n. That is why the message
  // expected below has kMaxFormNesting + 1 as its line.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object o" + std::to_string(i) + ": TPanel\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  // The limit itself is still allowed; only one level more is refused.
  EXPECT_NO_THROW(ParseFormText(nested(kMaxFormNesting), "deep"));
  EXPECT_EQ(ParseError(nested(kMaxFormNesting + 1)),
            "test.dfm: line " + std::to_string(kMaxFormNesting + 1) + ": nesting deeper than " +
                std::to_string(kMaxFormNesting) + " levels");

  // Lists and collections count too; a long run of openings is rejected, not recursed into.
  std::string collections;
  // Each repeat opens a collection as the value of a property in the item before it, and none is
  // closed, so the depth grows with every repeat.
  for (int i = 0; i < 10000; ++i) collections += "<item X = ";
  for (const std::string& value : {std::string(100000, '('), collections}) {
    // The inputs run to 100000 characters, so ten are enough to tell them apart in a failure.
    SCOPED_TRACE(value.substr(0, 10));
    EXPECT_NE(ParseError("object a: TA\n X = " + value).find("nesting deeper than"),
              std::string::npos);
  }
}

}  // namespace
