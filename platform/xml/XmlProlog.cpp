// The byte order mark, the XML declaration and the encoding of a document, read before parsing.
#include "platform/xml/XmlProlog.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace {

// Compares against the four blanks XML allows, so the answer does not depend on the locale and a
// negative char needs no cast, as std::isspace would.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char AsciiLower(char c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// Only A to Z are folded; bytes above 0x7F must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text).append("'");
  return quoted;
}

// '1.' and digits.
bool IsVersionNumber(std::string_view value) {
  // The size test demands a digit after the prefix: "1.0" and "1.10" pass, "1." and "2.0" do not.
  if (value.size() < 3 || value.substr(0, 2) != "1.") return false;
  for (char c : value.substr(2)) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// A letter, then letters, digits, '.', '_' and '-'.
bool IsEncodingName(std::string_view value) {
  if (value.empty() || !IsAsciiLetter(value[0])) return false;
  for (char c : value) {
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

TXmlCharIssue Issue(size_t offset, std::string reason) {
  return {offset, std::move(reason)};
}

// encoding is a view into the text that was read, so it lasts only as long as that text stays in
// place. encodingOffset is the index of the value's first character, past the quote.
struct TDeclaration {
  std::string_view encoding;  // empty when not declared
  size_t encodingOffset = 0;
};

// Reads the pseudo-attributes of a declaration starting at text[0] = '<': version first, then
// encoding and standalone if present, each once, in lower case, with valid values.
class TDeclarationReader {
 public:
  explicit TDeclarationReader(std::string_view text) : fText(text) {}
  // Gives the first issue met, or nullopt once "?>" is reached. declaration is set as soon as an
  // encoding passes its check and keeps it if standalone then fails, so it counts only after
  // nullopt.
  std::optional<TXmlCharIssue> Read(TDeclaration& declaration);

 private:
  size_t SkipSpaces(size_t pos) const;
  std::optional<TXmlCharIssue> CheckValue(std::string_view name, std::string_view value,
                                          size_t offset) const;

  std::string_view fText;
};

// Stops at fText.size() at the latest, so the result is a valid start for substr, which throws
// beyond the end.
size_t TDeclarationReader::SkipSpaces(size_t pos) const {
  while (pos < fText.size() && IsSpace(fText[pos])) ++pos;
  return pos;
}

std::optional<TXmlCharIssue> TDeclarationReader::Read(TDeclaration& declaration) {
  static constexpr std::string_view kOrder[] = {"version", "encoding", "standalone"};
  size_t next = 0;  // index in kOrder of the first pseudo-attribute still allowed
  size_t pos = std::string_view("<?xml").size();
  while (true) {
    const size_t start = SkipSpaces(pos);
    // Tested before the blank is demanded, so "?>" may follow a value directly. At the end of the
    // text substr gives an empty view and the next test reports the missing close.
    if (fText.substr(start, 2) == "?>") break;
    if (start == fText.size()) return Issue(start, "the XML declaration is not closed by \"?>\"");
    // No blank was skipped, so the name touches what precedes it: version="1.0"encoding= stops at
    // the 'e'.
    if (start == pos) return Issue(start, "the XML declaration wants a blank before this");
    size_t end = start;
    while (end < fText.size() && (IsAsciiLetter(fText[end]) || IsDigit(fText[end]))) ++end;
    const std::string_view name = fText.substr(start, end - start);
    size_t index = 0;
    while (index < std::size(kOrder) && kOrder[index] != name) ++index;
    // Also catches an empty name, when the character at start is neither letter nor digit.
    if (index == std::size(kOrder)) {
      return Issue(start, Quoted(name) +
                              " is not part of an XML declaration (version, encoding and "
                              "standalone are, in lower case and in that order)");
    }
    // next is 1 after version, 2 after encoding and 3 after standalone, so a lower index is a
    // repeat or a step back. Leaving out encoding is allowed: standalone (2) right after version
    // passes.
    if (index < next) {
      return Issue(start, Quoted(name) + " comes twice or out of order in the XML declaration " +
                              "(version, encoding, standalone)");
    }
    // While next is 0 the order test above cannot fail, so a declaration that begins with encoding
    // or standalone is caught here.
    if (next == 0 && index != 0) {
      return Issue(start, "the XML declaration must start with the version");
    }
    next = index + 1;
    pos = SkipSpaces(end);
    if (pos == fText.size() || fText[pos] != '=')
      return Issue(pos, "'=' expected after " + Quoted(name));
    pos = SkipSpaces(pos + 1);
    // The '\0' stands for the end of the text and fails the quote test, so nothing is read past
    // the end.
    const char quote = pos < fText.size() ? fText[pos] : '\0';
    if (quote != '"' && quote != '\'')
      return Issue(pos, "a quoted value expected for " + Quoted(name));
    const size_t close = fText.find(quote, pos + 1);
    if (close == std::string_view::npos)
      return Issue(pos, "the value of " + Quoted(name) + " is not closed");
    const std::string_view value = fText.substr(pos + 1, close - pos - 1);
    if (auto issue = CheckValue(name, value, pos + 1)) return issue;
    // In <?xml version="1.0" encoding="KOI8-R"?> the opening quote is at 29, so the offset kept is
    // 30.
    if (index == 1) declaration = {value, pos + 1};
    pos = close + 1;
  }
  // Reached with next still 0 when "?>" comes before any pseudo-attribute, as in "<?xml ?>".
  if (next == 0) return Issue(pos, "the XML declaration has no version");
  return std::nullopt;
}

// name is already known to be one of kOrder, so at most one of these tests applies. offset is
// where the value begins, so issues point at it and not at the name.
std::optional<TXmlCharIssue> TDeclarationReader::CheckValue(std::string_view name,
                                                            std::string_view value,
                                                            size_t offset) const {
  if (name == "version" && !IsVersionNumber(value)) {
    return Issue(offset, "version " + Quoted(value) + " is not a version number such as 1.0");
  }
  if (name == "encoding" && !IsEncodingName(value)) {
    return Issue(offset, "encoding " + Quoted(value) + " is not an encoding name");
  }
  if (name == "standalone" && value != "yes" && value != "no") {
    return Issue(offset, "standalone must be 'yes' or 'no', not " + Quoted(value));
  }
  return std::nullopt;
}

// The declaration at the start of text, if there is one ("<?xml" and a blank or "?>"); a
// processing instruction whose target is "xml" in another letter case is an issue.
std::optional<TXmlCharIssue> ReadDeclaration(std::string_view text, TDeclaration& declaration) {
  // The size test comes first because text[5] is read below. That character tells the declaration
  // from a longer target: "<?xml-stylesheet" has '-' there and is left to the parser.
  const bool reserved = text.size() > 5 && text.substr(0, 2) == "<?" &&
                        EqualsIgnoringCase(text.substr(2, 3), "xml") &&
                        (IsSpace(text[5]) || text.substr(5, 2) == "?>");
  if (!reserved) return std::nullopt;
  if (text.substr(2, 3) != "xml") {
    return TXmlCharIssue{2, Quoted(text.substr(2, 3)) +
                                " is reserved: the XML declaration is written <?xml in lower case"};
  }
  return TDeclarationReader(text).Read(declaration);
}

// Encodings by their names in a declaration (any letter case) and their iconv names; an empty
// iconv name reads the text as it is.
struct TEncoding {
  std::string_view name;
  const char* iconvName;
  bool sixteenBit;
};

// Aliases share an iconv name, and Contradiction compares by that name, so a new alias must repeat
// it exactly.
constexpr TEncoding kEncodings[] = {
    {"UTF-8", "", false},
    {"UTF8", "", false},
    {"UTF-16", "", true},
    {"UTF-16LE", "UTF-16LE", true},
    {"UTF-16BE", "UTF-16BE", true},
    {"windows-1251", "CP1251", false},
    {"cp1251", "CP1251", false},
    {"KOI8-R", "KOI8-R", false},
    {"CP866", "CP866", false},
    {"IBM866", "CP866", false},
    {"ISO-8859-1", "ISO-8859-1", false},
    {"latin1", "ISO-8859-1", false},
    {"US-ASCII", "ASCII", false},
    {"ASCII", "ASCII", false},
};

// The pointer leads into the constant table and stays valid; nullptr means an unknown name.
const TEncoding* FindEncoding(std::string_view name) {
  for (const TEncoding& encoding : kEncodings) {
    if (EqualsIgnoringCase(encoding.name, name)) return &encoding;
  }
  return nullptr;
}

struct TIconvClose {
  void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

// Appends text converted from encoding to out; an invalid or cut sequence is an issue at the
// end of what was converted.
std::optional<TXmlCharIssue> ConvertToUtf8(std::string_view text, const char* encoding,
                                           const std::string& encodingName, std::string& out) {
  const iconv_t handle = iconv_open("UTF-8", encoding);
  // iconv_open reports failure as the handle (iconv_t)-1.
  if (handle == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return TXmlCharIssue{0, "the encoding " + encodingName + " is not available on this system"};
  }
  // Takes the handle only after the failure test, so iconv_close never gets -1, and closes it on
  // both returns below.
  const std::unique_ptr<void, TIconvClose> closer(handle);
  // At most three bytes of UTF-8 per input byte (single-byte code pages, UTF-16 halves).
  const size_t start = out.size();
  // With room for the worst case, iconv cannot stop for lack of output and one call is enough: a
  // surrogate pair has room for twelve bytes and needs four.
  out.resize(start + text.size() * 3);
  char* input = const_cast<char*>(text.data());
  size_t inputLeft = text.size();
  char* output = out.data() + start;
  size_t outputLeft = text.size() * 3;
  const size_t done = iconv(handle, &input, &inputLeft, &output, &outputLeft);
  // iconv leaves output just past the last byte written, on failure too, so the converted part is
  // kept.
  out.resize(static_cast<size_t>(output - out.data()));
  if (done == static_cast<size_t>(-1)) {
    // Two positions are given: the issue's offset counts UTF-8 output, the message counts input
    // bytes. For the UTF-16LE bytes '<' 00 'a' they are 1 and 2, and EINVAL makes it "a cut"
    // sequence.
    const size_t offset = static_cast<size_t>(input - text.data());
    return TXmlCharIssue{out.size(), (errno == EINVAL ? "a cut " : "an invalid ") + encodingName +
                                         " sequence at byte " + std::to_string(offset)};
  }
  return std::nullopt;
}

// The encoding a byte order mark gives, and its length; nullptr and 0 without one.
const TEncoding* ByteOrderMark(std::string_view text, size_t& length) {
  struct TMark {
    std::string_view bytes;
    std::string_view encoding;
  };
  static constexpr TMark kMarks[] = {
      {"\xEF\xBB\xBF", "UTF-8"}, {"\xFF\xFE", "UTF-16LE"}, {"\xFE\xFF", "UTF-16BE"}};
  for (const TMark& mark : kMarks) {
    if (text.substr(0, mark.bytes.size()) == mark.bytes) {
      length = mark.bytes.size();
      // Each name in kMarks has a row in kEncodings, so a found mark never gives nullptr.
      return FindEncoding(mark.encoding);
    }
  }
  length = 0;
  return nullptr;
}

// The reason the declared encoding cannot be used with the byte order mark's, if any.
std::optional<std::string> Contradiction(const TEncoding* declared, const TEncoding* marked,
                                         std::string_view declaredName) {
  // Both pointers must be non-null. An empty declared iconv name is judged by width alone;
  // otherwise the names are compared as text, not as pointers: UTF-16LE declared after a UTF-16BE
  // mark is refused.
  if (declared->sixteenBit != marked->sixteenBit ||
      (*declared->iconvName && declared->iconvName != std::string_view(marked->iconvName))) {
    return "the declared encoding " + Quoted(declaredName) + " contradicts the byte order mark (" +
           std::string(marked->name) + ")";
  }
  return std::nullopt;
}

}  // namespace

std::optional<TXmlCharIssue> DecodeXmlText(std::string_view text, std::string& storage,
                                           std::string_view& utf8) {
  // text must not be a view of storage, which is emptied here before text is read.
  storage.clear();
  size_t markLength = 0;
  const TEncoding* marked = ByteOrderMark(text, markLength);
  utf8 = text.substr(markLength);
  if (marked && marked->sixteenBit) {
    auto issue = ConvertToUtf8(utf8, marked->iconvName, std::string(marked->name), storage);
    // Set before the issue is returned, because its offset refers to the converted part.
    utf8 = storage;
    if (issue) return issue;
  }
  TDeclaration declaration;
  if (auto issue = ReadDeclaration(utf8, declaration)) return issue;
  if (declaration.encoding.empty()) return std::nullopt;
  // A copy of the name, used in messages and handed to the conversion below.
  const std::string declaredName(declaration.encoding);
  const TEncoding* declared = FindEncoding(declaredName);
  if (!declared) {
    return Issue(declaration.encodingOffset,
                 "unknown encoding " + Quoted(declaredName) +
                     " (known: UTF-8, UTF-16, windows-1251, KOI8-R, CP866, ISO-8859-1, US-ASCII)");
  }
  // The mark has settled the encoding and any conversion is done, so the declaration is only
  // checked against it; converting again would read UTF-8 as something else.
  if (marked) {
    if (auto reason = Contradiction(declared, marked, declaredName)) {
      return Issue(declaration.encodingOffset, *reason);
    }
    return std::nullopt;
  }
  // The declaration was just read one byte per character, which UTF-16 text would not have
  // allowed.
  if (declared->sixteenBit) {
    return Issue(declaration.encodingOffset,
                 "the declared encoding " + Quoted(declaredName) +
                     " needs a byte order mark at the start of the document");
  }
  if (!*declared->iconvName) return std::nullopt;
  // Here utf8 still views text, not storage, so the conversion does not write over its own input.
  // The declaration is converted with the rest and still names the old encoding.
  auto issue = ConvertToUtf8(utf8, declared->iconvName, declaredName, storage);
  utf8 = storage;
  return issue;
}
