// Documents in other encodings: UTF-16 with a byte order mark and declared single-byte code
// pages read as their UTF-8 twins; unknown, contradicting and broken encodings are refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/XmlDom.h"

namespace {

// The UTF-16 bytes of text, with a byte order mark first.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  // The mark goes through the same loop as the text, so it comes out as FF FE or FE FF to match
  // the byte order that follows.
  for (char16_t unit : u"\uFEFF" + text) {
    // Each unit is split on its own: Б, U+0411, gives 11 04 in little endian and 04 11 in big
    // endian. A character such as 𝄞 is two units, which keep their order.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string Declared(const std::string& encoding, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n" + body;
}

TEST(XmlEncoding, ReadsAsTheUtf8Twin) {
  const std::string twin = "<a b=\"Бюджет №1\">Бюджет</a>";
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // The literals break after \xB9 because a hex escape takes every hex digit that follows, so the
  // 1 of "№1" would otherwise become part of it.
  for (const Case& c : std::initializer_list<Case>{
           {"windows-1251",
            Declared("windows-1251",
                     "<a b=\"\xC1\xFE\xE4\xE6\xE5\xF2 \xB9"
                     "1\">\xC1\xFE\xE4\xE6\xE5\xF2</a>"),
            twin},
           {"cp1251 in lower case",
            Declared("cp1251",
                     "<a b=\"\xC1\xFE\xE4\xE6\xE5\xF2 \xB9"
                     "1\">\xC1\xFE\xE4\xE6\xE5\xF2</a>"),
            twin},
           {"KOI8-R", Declared("koi8-r", "<a>\xE2\xC0\xC4\xD6\xC5\xD4</a>"), "<a>Бюджет</a>"},
           {"CP866", Declared("CP866", "<a>\x81\xEE\xA4\xA6\xA5\xE2</a>"), "<a>Бюджет</a>"},
           {"IBM866", Declared("IBM866", "<a>\x81\xEE\xA4\xA6\xA5\xE2</a>"), "<a>Бюджет</a>"},
           {"ISO-8859-1", Declared("ISO-8859-1", "<a>caf\xE9</a>"), "<a>café</a>"},
           {"US-ASCII", Declared("US-ASCII", "<a>plain</a>"), "<a>plain</a>"},
           {"utf-8 declared", Declared("utf-8", twin), twin},
           {"UTF-8 mark and declaration", "\xEF\xBB\xBF" + Declared("UTF-8", twin), twin},
           {"UTF-16LE", Utf16(u"<a b=\"Бюджет №1\">Бюджет</a>", false), twin},
           {"UTF-16BE", Utf16(u"<a b=\"Бюджет №1\">Бюджет</a>", true), twin},
           {"UTF-16 declared",
            Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>𝄞Бюджет</a>", false),
            "<a>𝄞Бюджет</a>"},
       }) {
    SCOPED_TRACE(c.name);
    // xml() leaves the declaration out, so want holds the element alone even where the input
    // declares an encoding.
    EXPECT_EQ(LoadXmlDocument(c.text, "test")->xml(), c.want);
  }
}

TEST(XmlEncoding, RefusesUnknownContradictingAndBrokenEncodings) {
  struct Case {
    const char* name;
    std::string text;
    // Line and column count from 1, in characters of the decoded text, and a byte order mark takes
    // no column: a bad name is at 31 with or without one, in 8-bit and 16-bit input alike.
    int line;
    int linepos;
    std::string reason;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"unknown", Declared("klingon", "<a/>"), 1, 31, "unknown encoding 'klingon'"},
           {"16-bit declared on 8-bit text", Declared("UTF-16", "<a/>"), 1, 31,
            "needs a byte order mark"},
           {"UTF-8 mark, code page declared", "\xEF\xBB\xBF" + Declared("windows-1251", "<a/>"), 1,
            31, "contradicts the byte order mark (UTF-8)"},
           {"UTF-16 mark, UTF-8 declared",
            Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", false), 1, 31,
            "contradicts the byte order mark (UTF-16LE)"},
           {"UTF-16 mark, other byte order declared",
            Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><a/>", false), 1, 31,
            "contradicts"},
           {"byte outside US-ASCII", Declared("US-ASCII", "<a>\nok \xC1</a>"), 3, 4,
            "invalid US-ASCII sequence"},
           {"lone surrogate in UTF-16",
            Utf16(u"<a>\nx", false) + std::string("\x00\xD8"
                                                  "a\0",
                                                  4),
            2, 2, "UTF-16LE sequence"},
           {"cut UTF-16", Utf16(u"<a/>", true) + std::string(1, '\0'), 1, 5,
            "a cut UTF-16BE sequence"},
       }) {
    SCOPED_TRACE(c.name);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    EXPECT_FALSE(document->loadXML(c.text));
    const IXMLDOMParseError& error = document->parseError();
    // The reason is matched as a substring, so a row gives only the part that tells its refusal
    // from the others.
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.linepos, c.linepos);
  }
}

}  // namespace
