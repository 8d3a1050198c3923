// The form-notation reader: a lexer that turns the text into tokens (joining adjoining string
// pieces and character codes as it goes) and a recursive-descent parser over them. Nesting is
// bounded by kMaxFormNesting, so no input can exhaust the stack.
#include "platform/vcl/FormParser.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/rtl/Strings.h"

namespace {

// The kinds of token the lexer yields. A string with its adjoining pieces and character codes
// arrives as one String token, and a number is classed as Integer or Float here, so the parser
// never converts text itself.
enum class TokenKind { End, Identifier, Integer, Float, String, Binary, Symbol };

struct TToken {
  // End is the default kind, so a token nobody filled in marks the end of the text.
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier, string value, hex digits, symbol or number as written
  // Set only for Integer tokens, as real is only for Float; the kind says which one to read.
  long long integer = 0;
  double real = 0;
  // The line the token starts on; for binary data spread over several lines that is the line of
  // the opening brace.
  int line = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsDigit(c);
}

// The caller must have checked IsHexDigit or IsDigit first. Setting bit 0x20 turns an upper-case
// letter into lower case: 'B' becomes 'b', giving 1 + 10 = 11.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// A character for a message: itself when printable ASCII, otherwise its code.
std::string ShownChar(char c) {
  // char may be signed, so the cast keeps bytes from 0x80 up positive: the byte 0xD0 is shown as
  // #208. A blank is shown as #32, since it would be hard to see between quotes.
  const auto byte = static_cast<unsigned char>(c);
  if (byte > ' ' && byte < 0x7F) return std::string("'") + c + "'";
  return "#" + std::to_string(byte);
}

// A cursor that moves only forward over the text, one token per Next. It keeps references to the
// text and the source name, so both must outlive it.
class TFormLexer {
 public:
  // A UTF-8 byte-order mark at the start is skipped.
  TFormLexer(const std::string& text, const std::string& source)
      : fText(text), fSource(source), fPos(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

  // The first character after the blanks decides the kind of token, and the matching Read method
  // consumes the rest. At the end of the text each further call returns another End token, so the
  // parser may look again without harm.
  TToken Next() {
    SkipBlanks();
    TToken token;
    // Taken after the blanks are skipped and before the token is read, so the line is that of the
    // token's first character.
    token.line = fLine;
    if (AtEnd()) return token;
    const char c = Peek();
    if (IsIdentStart(c)) return ReadIdentifier(token);
    // A sign belongs to a number only when a digit or '$' follows directly: -5 is one Integer
    // token, while the '+' in 'a' + 'b' stays a symbol for JoinedString.
    if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && StartsNumber(fPos + 1)))
      return ReadNumber(token);
    if (c == '\'' || c == '#') return ReadString(token);
    if (c == '{') return ReadBinary(token);
    static constexpr std::string_view kSymbols = "=:[](),<>+-";
    if (kSymbols.find(c) == std::string_view::npos)
      Fail(fLine, "unexpected character " + ShownChar(c));
    ++fPos;
    token.kind = TokenKind::Symbol;
    token.text = std::string(1, c);
    return token;
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EFormParseError(fSource + ": line " + std::to_string(line) + ": " + what);
  }

 private:
  // The test for the real end. Peek cannot serve for it, because a zero byte inside the text looks
  // the same to Peek.
  bool AtEnd() const { return fPos >= fText.size(); }
  // Past the end it gives a zero character, which belongs to no token, so the scanning loops stop
  // there without a bounds check of their own.
  char Peek(size_t ahead = 0) const {
    return fPos + ahead < fText.size() ? fText[fPos + ahead] : '\0';
  }
  bool StartsNumber(size_t at) const {
    return at < fText.size() && (IsDigit(fText[at]) || fText[at] == '$');
  }

  // The one place that counts lines, and ReadBinary calls it between digits too. A token that
  // could run over a line break must go through here or later messages name the wrong line. CR is
  // a plain blank, so CRLF counts once.
  void SkipBlanks() {
    for (; fPos < fText.size(); ++fPos) {
      const char c = fText[fPos];
      if (c == '\n') {
        ++fLine;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
    }
  }

  // Letters, digits and underscores; dots join the parts of a dotted name (Font.Style).
  TToken ReadIdentifier(TToken& token) {
    const size_t start = fPos;
    while (IsIdentChar(Peek()) || (Peek() == '.' && IsIdentStart(Peek(1)))) ++fPos;
    token.kind = TokenKind::Identifier;
    token.text = fText.substr(start, fPos - start);
    return token;
  }

  // Reads an optional sign, then either '$' and hex digits or a decimal number. The text as
  // written is kept beside the value for messages.
  TToken ReadNumber(TToken& token) {
    const size_t start = fPos;
    const bool negative = Peek() == '-';
    if (Peek() == '-' || Peek() == '+') ++fPos;
    if (Peek() == '$') {
      ++fPos;
      token.kind = TokenKind::Integer;
      token.integer = ReadHexInteger(negative);
    } else {
      const size_t digits = fPos;
      while (IsDigit(Peek())) ++fPos;
      // A dot counts only with a digit after it, and an 'e' only with a digit or a signed digit.
      // So 1.5 and 1e-3 are floats, while "1." and "1e" stop after the 1 and are rejected below as
      // malformed.
      const bool fraction = Peek() == '.' && IsDigit(Peek(1));
      const bool exponent =
          (Peek() == 'e' || Peek() == 'E') &&
          (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))));
      if (fraction || exponent) {
        SkipFloatTail();
        token.kind = TokenKind::Float;
        // With a minus sign the conversion starts one character earlier, to take the sign in; a
        // plus sign is left out.
        token.real = Convert<double>(negative ? digits - 1 : digits, "number");
      } else {
        token.kind = TokenKind::Integer;
        token.integer = Convert<long long>(negative ? digits - 1 : digits, "integer");
      }
    }
    // Set before the check below, whose message shows it: 12abc fails as '12a'.
    token.text = fText.substr(start, fPos - start);
    if (IsIdentChar(Peek()) || Peek() == '.')
      Fail(fLine, "malformed number '" + token.text + Peek() + "'");
    return token;
  }

  // Relies on ReadNumber having seen a valid fraction or exponent, so it checks nothing again. The
  // exponent's sign is stepped over with its 'e', two characters instead of one.
  void SkipFloatTail() {
    if (Peek() == '.') {
      ++fPos;
      while (IsDigit(Peek())) ++fPos;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      fPos += (Peek(1) == '-' || Peek(1) == '+') ? 2 : 1;
      while (IsDigit(Peek())) ++fPos;
    }
  }

  // The number from `from` up to the current position; from_chars reads no '+' sign.
  template <typename T>
  T Convert(size_t from, const char* what) {
    T value{};
    const char* first = fText.data() + from;
    const char* last = fText.data() + fPos;
    const auto [end, error] = std::from_chars(first, last, value);
    // The characters are already known to form a number, so what fails here is the range:
    // 9223372036854775808 is one too many for a long long.
    if (error != std::errc() || end != last)
      Fail(fLine, std::string(what) + " '" + std::string(first, last) + "' out of range");
    return value;
  }

  // Up to 16 hex digits; the value wraps to the signed range as two's complement ($FFFFFFFFFFFFFFFF
  // is -1), a minus sign negates it.
  long long ReadHexInteger(bool negative) {
    unsigned long long value = 0;
    int significant = 0;
    const size_t start = fPos;
    while (IsHexDigit(Peek())) {
      // Leading zeros are not counted, so $00000000000000000001 is accepted although it has more
      // than 16 digits.
      if (value != 0 || Peek() != '0') ++significant;
      value = value * 16 + static_cast<unsigned>(HexValue(Peek()));
      ++fPos;
      if (significant > 16) Fail(fLine, "hexadecimal number out of range");
    }
    if (fPos == start) Fail(fLine, "hexadecimal digits expected after '$'");
    // Negating as unsigned is defined for every value, whereas negating the smallest signed number
    // would overflow: -$10 gives -16.
    return static_cast<long long>(negative ? 0ULL - value : value);
  }

  // Quoted pieces ('' for a quote) and #NNN / #$HH character codes, adjoining, joined as UTF-8.
  TToken ReadString(TToken& token) {
    token.kind = TokenKind::String;
    // A blank ends the token: 'a'#39'b' is the single string a'b, but 'a' 'b' gives two tokens,
    // which is how a list tells its items apart.
    while (Peek() == '\'' || Peek() == '#') {
      if (Peek() == '\'')
        ReadQuoted(token.text);
      else
        token.text += Utf8Char(ReadCharCode());
    }
    return token;
  }

  // Each run up to the next quote or line break is taken at once.
  void ReadQuoted(std::string& out) {
    ++fPos;
    for (;;) {
      const size_t stop = fText.find_first_of("'\r\n", fPos);
      // A line break before the closing quote is an error, so a forgotten quote is reported on its
      // own line instead of swallowing the lines below.
      if (stop == std::string::npos || fText[stop] != '\'') {
        // npos is the largest size_t, so min brings the cursor to the end of the text in that
        // case.
        fPos = std::min(stop, fText.size());
        Fail(fLine, "unterminated string");
      }
      out.append(fText, fPos, stop - fPos);
      fPos = stop + 1;
      // A second quote directly after the first stands for one quote and the loop goes on. For
      // 'it''s' the first run is it, then a quote is added, then the run s is closed.
      if (Peek() != '\'') return;
      out += fText[fPos++];
    }
  }

  char32_t ReadCharCode() {
    ++fPos;
    const bool hex = Peek() == '$';
    if (hex) ++fPos;
    const size_t start = fPos;
    unsigned long value = 0;
    while (hex ? IsHexDigit(Peek()) : IsDigit(Peek())) {
      // HexValue serves decimal digits as well, as it gives 0 to 9 for them. #$41 is 4 * 16 + 1 =
      // 65, the letter A.
      value = value * (hex ? 16 : 10) + static_cast<unsigned>(HexValue(Peek()));
      ++fPos;
      // Tested after each digit, so value cannot overflow however many digits follow.
      if (value > 0x10FFFF) Fail(fLine, "character code above #1114111");
    }
    if (fPos == start) Fail(fLine, "character code expected after '#'");
    // Surrogates are halves of UTF-16 pairs and have no valid UTF-8 form.
    if (value >= 0xD800 && value <= 0xDFFF)
      Fail(fLine, "character code #" + std::to_string(value) + " is a surrogate");
    return static_cast<char32_t>(value);
  }

  // { hex digits, blanks and line breaks allowed between them }
  TToken ReadBinary(TToken& token) {
    // Kept because an unterminated block is noticed only at the end of the text; the message names
    // the line where it opened.
    const int startLine = fLine;
    ++fPos;
    token.kind = TokenKind::Binary;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail(startLine, "unterminated binary data");
      if (Peek() == '}') break;
      if (!IsHexDigit(Peek()))
        Fail(fLine, "unexpected character " + ShownChar(Peek()) + " in binary data");
      const size_t start = fPos;
      while (IsHexDigit(Peek())) ++fPos;
      token.text.append(fText, start, fPos - start);
    }
    ++fPos;
    // Two digits make a byte, and blanks may fall anywhere, so only the total can be checked: {0
    // A0B} is accepted as 0A0B.
    if (token.text.size() % 2 != 0) Fail(startLine, "binary data has an odd number of hex digits");
    return token;
  }

  const std::string& fText;
  const std::string& fSource;
  size_t fPos;
  int fLine = 1;
};

// Keywords are ASCII and read in any case.
bool IsKeyword(const TToken& token, std::string_view word) {
  // Equal lengths make the indexing below valid. word must be in lower case, since only the
  // token's letters are folded.
  if (token.kind != TokenKind::Identifier || token.text.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((token.text[i] | 0x20) != word[i]) return false;
  return true;
}

// Words that open or close a block and so can be neither a name nor a value.
bool IsReserved(const TToken& token) {
  return IsKeyword(token, "end") || IsKeyword(token, "object") || IsKeyword(token, "inherited") ||
         IsKeyword(token, "inline");
}

bool IsSymbol(const TToken& token, char c) {
  return token.kind == TokenKind::Symbol && token.text[0] == c;
}

std::string Describe(const TToken& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "end of text";
    case TokenKind::String:
      return "a string";
    case TokenKind::Binary:
      return "binary data";
    default:
      // Cut to 40 characters so that a very long name cannot flood the message.
      return "'" + token.text.substr(0, 40) + "'";
  }
}

// Recursive descent with one token of lookahead, fToken. Each Parse method starts with fToken on
// the first token of its construct and leaves it on the first token after it; a new method must do
// the same.
class TFormParser {
 public:
  TFormParser(const std::string& text, const std::string& source) : fLexer(text, source) {}

  std::unique_ptr<TFormObject> ParseRoot() {
    // Loads the first token, which ParseObject expects to find in place.
    Advance();
    auto root = ParseObject(0);
    if (fToken.kind != TokenKind::End)
      Fail("unexpected " + Describe(fToken) + " after the final 'end'");
    return root;
  }

 private:
  void Advance() { fToken = fLexer.Next(); }
  [[noreturn]] void Fail(const std::string& what) const { fLexer.Fail(fToken.line, what); }

  // The root is at depth 0, and each nested object, list or collection adds one. Every method that
  // recurses into a deeper level must call this first, as it is what bounds the recursion.
  void CheckDepth(int depth) const {
    if (depth >= kMaxFormNesting)
      Fail("nesting deeper than " + std::to_string(kMaxFormNesting) + " levels");
  }

  std::string TakeName(const char* what) {
    if (fToken.kind != TokenKind::Identifier || IsReserved(fToken) ||
        fToken.text.find('.') != std::string::npos)
      Fail("expected " + std::string(what) + ", found " + Describe(fToken));
    // The text is moved out before Advance replaces the token, and after the check, whose message
    // still needs it.
    std::string name = std::move(fToken.text);
    Advance();
    return name;
  }

  bool AtObject() const {
    return IsKeyword(fToken, "object") || IsKeyword(fToken, "inherited") ||
           IsKeyword(fToken, "inline");
  }

  // object|inherited|inline [Name] [: ] TClass  properties and objects  end
  std::unique_ptr<TFormObject> ParseObject(int depth) {
    CheckDepth(depth);
    if (!AtObject()) Fail("expected 'object', 'inherited' or 'inline', found " + Describe(fToken));
    auto object = std::make_unique<TFormObject>();
    object->line = fToken.line;
    object->inherited = IsKeyword(fToken, "inherited");
    object->isInline = IsKeyword(fToken, "inline");
    Advance();
    if (!IsSymbol(fToken, ':')) object->name = TakeName("an object name");
    if (IsSymbol(fToken, ':')) {
      Advance();
      object->className = TakeName("a class name");
    } else {
      // Without a colon the single name read was the class: "object TPanel" is an unnamed TPanel,
      // "object Panel1: TPanel" a named one.
      object->className = std::move(object->name);
      object->name.clear();
    }
    while (!IsKeyword(fToken, "end")) {
      if (fToken.kind == TokenKind::End)
        Fail("'end' missing for object '" + object->name + ": " + object->className + "' of line " +
             std::to_string(object->line));
      // Objects and properties may be mixed in the text. Each list keeps its own order, but how
      // the two were interleaved is not recorded.
      if (AtObject())
        object->children.push_back(ParseObject(depth + 1));
      else
        object->properties.push_back(ParseProperty(depth));
    }
    Advance();
    return object;
  }

  // depth is that of the enclosing object or collection and is passed on unchanged; ParseValue
  // adds one when the value nests.
  TFormProperty ParseProperty(int depth) {
    TFormProperty property;
    property.line = fToken.line;
    if (fToken.kind != TokenKind::Identifier || IsReserved(fToken))
      Fail("expected a property name, found " + Describe(fToken));
    property.name = std::move(fToken.text);
    Advance();
    if (!IsSymbol(fToken, '='))
      Fail("expected '=' after '" + property.name + "', found " + Describe(fToken));
    Advance();
    property.value = ParseValue(depth);
    return property;
  }

  TFormValue ParseValue(int depth) {
    TFormValue value;
    switch (fToken.kind) {
      case TokenKind::Integer:
        value.kind = TFormValue::Kind::Integer;
        value.integer = fToken.integer;
        break;
      case TokenKind::Float:
        value.kind = TFormValue::Kind::Float;
        value.real = fToken.real;
        break;
      case TokenKind::String:
        value.kind = TFormValue::Kind::String;
        value.text = JoinedString();
        // Returns directly because JoinedString has already moved past its last token, as the set,
        // list and collection parsers do. The cases that break leave their token for the Advance
        // below.
        return value;
      case TokenKind::Identifier:
        if (IsReserved(fToken)) Fail("expected a value, found " + Describe(fToken));
        value.kind = TFormValue::Kind::Identifier;
        value.text = std::move(fToken.text);
        break;
      case TokenKind::Binary:
        value.kind = TFormValue::Kind::Binary;
        value.text = std::move(fToken.text);
        break;
      case TokenKind::Symbol:
        if (IsSymbol(fToken, '[')) return ParseSet();
        if (IsSymbol(fToken, '(')) return ParseList(depth + 1);
        if (IsSymbol(fToken, '<')) return ParseCollection(depth + 1);
        [[fallthrough]];
      case TokenKind::End:
        Fail("expected a value, found " + Describe(fToken));
    }
    Advance();
    return value;
  }

  // 'piece' + 'piece' ... across lines.
  std::string JoinedString() {
    std::string text = std::move(fToken.text);
    Advance();
    while (IsSymbol(fToken, '+')) {
      Advance();
      if (fToken.kind != TokenKind::String)
        Fail("expected a string after '+', found " + Describe(fToken));
      text += fToken.text;
      Advance();
    }
    return text;
  }

  TFormValue ParseSet() {
    TFormValue value;
    value.kind = TFormValue::Kind::Set;
    Advance();
    while (!IsSymbol(fToken, ']')) {
      // The comma is required before every element but the first, so [] is an empty set, while [a
      // b] and [a,] fail.
      if (!value.set.empty()) {
        if (!IsSymbol(fToken, ',')) Fail("expected ',' or ']' in a set, found " + Describe(fToken));
        Advance();
      }
      if (fToken.kind != TokenKind::Identifier)
        Fail("expected an identifier in a set, found " + Describe(fToken));
      value.set.push_back(std::move(fToken.text));
      Advance();
    }
    Advance();
    return value;
  }

  TFormValue ParseList(int depth) {
    CheckDepth(depth);
    TFormValue value;
    value.kind = TFormValue::Kind::List;
    const int line = fToken.line;
    Advance();
    while (!IsSymbol(fToken, ')')) {
      // ParseValue would fail at the end of the text too; checking here lets the message name the
      // line where the list opened.
      if (fToken.kind == TokenKind::End)
        Fail("')' missing for the list of line " + std::to_string(line));
      // Items follow one another without commas. ('a' 'b') has two items and ('a' + 'b') one, as
      // ParseValue joins the pieces.
      value.list.push_back(ParseValue(depth));
    }
    Advance();
    return value;
  }

  // < item Name = value ... end  item ... end >
  TFormValue ParseCollection(int depth) {
    CheckDepth(depth);
    TFormValue value;
    value.kind = TFormValue::Kind::Collection;
    Advance();
    while (!IsSymbol(fToken, '>')) {
      if (!IsKeyword(fToken, "item")) Fail("expected 'item' or '>', found " + Describe(fToken));
      const int line = fToken.line;
      Advance();
      // The reference stays valid while the item is filled, because nothing is added to
      // value.items until its 'end'.
      std::vector<TFormProperty>& item = value.items.emplace_back();
      while (!IsKeyword(fToken, "end")) {
        if (fToken.kind == TokenKind::End)
          Fail("'end' missing for the item of line " + std::to_string(line));
        item.push_back(ParseProperty(depth));
      }
      Advance();
    }
    Advance();
    return value;
  }

  TFormLexer fLexer;
  // The current token, not yet consumed. Its text may have been moved out, so call Advance before
  // looking at it again.
  TToken fToken;
};

}  // namespace

// The caller owns the returned tree. Malformed text raises EFormParseError with source and line,
// and no partial tree is returned.
std::unique_ptr<TFormObject> ParseFormText(const std::string& text, const std::string& source) {
  return TFormParser(text, source).ParseRoot();
}
