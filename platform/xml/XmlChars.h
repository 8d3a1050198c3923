// Character-level rules of the DOM: UTF-8 and XML character checks, name checks, escaping for
// serialisation and reference decoding for loading. Used by XmlDom and XmlLoad only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A problem found at a byte offset of a text.
struct TXmlCharIssue {
  size_t offset;
  std::string reason;
};

// The first byte sequence that is not valid UTF-8 or not an XML 1.0 character (NUL, most C0
// controls, U+FFFE, U+FFFF); nothing when the whole text is acceptable.
std::optional<TXmlCharIssue> FindBadXmlChar(std::string_view text);

// What an attribute value holds, found in one pass that does FindBadXmlChar's check and the
// escapes' search at once, for values checked when set and written later: XML characters only
// and none that an attribute value escapes (see WriteEscapedAttribute), written as it stands
// (kPlain); XML characters only, some of them escaped (kEscapes); or not known (kUnchecked):
// FindBadXmlChar tells whether it holds a character XML refuses.
enum class TXmlAttributeValueKind { kPlain, kEscapes, kUnchecked };
TXmlAttributeValueKind JudgeXmlAttributeValue(std::string_view text);

// True for an XML name: a letter, '_' or ':' first, then also digits, '-' and '.'; any non-ASCII
// character counts as a letter (so Cyrillic names are names).
bool IsXmlName(std::string_view name);
// The length of the NUL-terminated name at text when IsXmlName holds for it and FindBadXmlChar
// has accepted the text already; 0 when it is not a name.
size_t XmlNameLength(const char* text);

// True for a processing instruction target: a name other than "xml" in any letter case.
bool IsXmlPiTarget(std::string_view target);

// True when text can stand in a comment: no "--" and no final '-'.
bool IsXmlCommentText(std::string_view text);

// True for text of whitespace alone (space, TAB, LF, CR), which character data writes with every
// character as a reference: written as it stands, it would be dropped when loaded again.
bool IsXmlWhitespace(std::string_view text);

// The most bytes one byte of text takes escaped ("&quot;"): the room the writers below need.
constexpr size_t kXmlEscapedGrowth = 6;

// Writes text escaped for character data at out (room for kXmlEscapedGrowth bytes a byte): & < >
// and CR as references, or with whitespaceOnly every character; returns the end of what it wrote.
// A long text may be written in pieces, each with IsXmlWhitespace of the whole.
char* WriteEscapedText(char* out, std::string_view text, bool whitespaceOnly);

// Writes text escaped for a double-quoted attribute value at out (room as above): & < > " and
// CR, LF, TAB as references, so that attribute value normalisation on reloading does not change
// the value; returns the end of what it wrote.
char* WriteEscapedAttribute(char* out, std::string_view text);

// Decodes entity and character references of raw character data or an attribute value in
// place (size becomes the decoded size; a character is never longer than its reference).
// Only the five predefined entities exist (documents with a DOCTYPE are refused before this).
// A bare '&', an unknown entity, a bad character reference and, in attribute values, a '<'
// give the issue with its offset in raw, which is then partly decoded.
std::optional<TXmlCharIssue> DecodeXmlReferences(char* raw, size_t& size, bool attribute);
