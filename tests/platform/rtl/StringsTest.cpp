/*
 * Checks the string functions: UTF-8 decoding, counting and cutting, trimming, letter case,
 * comparison, search, number and boolean conversion, and quoting. Strings are UTF-8 bytes, but the
 * Utf8 functions count lengths and positions in code points, with malformed bytes counted as the
 * decoder replaces them. Tables of cases cover the conversions, and generated texts hold the
 * length count against the decoder.
 */
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

TEST(Utf8, CountsAndCutsCodePoints) {
  const std::string s = "Привет, мир";
  EXPECT_EQ(Utf8Length(s), 11);
  EXPECT_EQ(Utf8Length(""), 0);
  EXPECT_EQ(Utf8Left(s, 6), "Привет");
  EXPECT_EQ(Utf8Left(s, 50), s);
  EXPECT_EQ(Utf8Left(s, 0), "");
  EXPECT_EQ(Utf8Left(s, -1), "");
  // Positions start at 0: the seven characters of "Привет," and the blank fill 0 to 7, so мир
  // begins at 8. Too large a count is cut to the end.
  EXPECT_EQ(Utf8Copy(s, 8, 3), "мир");
  EXPECT_EQ(Utf8Copy(s, 8, 100), "мир");
  EXPECT_EQ(Utf8Copy(s, 20, 3), "");
  // A negative start is taken as 0 and the count is not shortened for it.
  EXPECT_EQ(Utf8Copy(s, -5, 2), "Пр");
  EXPECT_EQ(Utf8Copy("a𝄞b", 1, 1), "𝄞");
}

TEST(Utf8, InvalidBytesReadAsReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::u32string decoded;
  };
  // A malformed sequence gives one replacement character for each byte that cannot be used, so the
  // three bytes of a surrogate read as three. Good characters before it are kept, as П is in the
  // third row.
  for (const Case& c : std::initializer_list<Case>{
           {"a\xFF"
            "b",
            U"a\uFFFDb"},
           {"\xD0", U"\uFFFD"},                                // truncated
           {"\xD0\x9F\xD0", U"П\uFFFD"},                       // truncated at the end
           {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
           {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
           {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
           {"\x80"
            "z",
            U"\uFFFDz"},  // stray continuation byte
       }) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Utf8Decode(c.bytes), c.decoded);
    EXPECT_EQ(Utf8Length(c.bytes), static_cast<int>(c.decoded.size()));
  }
  // The cut returns the source bytes: FF counts as one character but is not replaced in the
  // result.
  EXPECT_EQ(Utf8Left("\xD0\x9F\xFF\xD0\x9F", 2), "\xD0\x9F\xFF");
}

// Texts of every length up to past two blocks of 32 bytes, built of pieces that fall across
// the blocks' borders at every offset: valid ones, and truncated, stray, overlong and longer
// sequences, each counted as the decoder counts it.
TEST(Utf8, LongTextsCountAsTheDecoderReadsThem) {
  const std::vector<std::string> pieces = {"a", "П", "ё", "\xD0", "\x80", "\xC0\xAF", "€", "𝄞"};
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  uint32_t seed = 7;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const size_t length = static_cast<size_t>(round % 80);
    while (text.size() < length) {
      seed = seed * 1103515245u + 12345u;
      // Mostly the valid ASCII and two-byte pieces, as captions are.
      const size_t pick = (seed >> 16) % 16;
      // Picks 0 to 7 choose among the first three pieces and 8 to 15 among all eight: pick 13
      // gives piece 5, the overlong pair.
      text += pieces[pick < 8 ? pick % 3 : pick - 8];
    }
    SCOPED_TRACE(testing::PrintToString(text));
    const std::u32string decoded = Utf8Decode(text);
    bool valid = false;
    EXPECT_EQ(Utf8Length(text, valid), static_cast<int>(decoded.size()));
    // Encoding the decoded text gives back the same bytes only when nothing was replaced, which
    // checks the flag by another route.
    EXPECT_EQ(valid, Utf8Encode(decoded) == text);
  }
}

TEST(Utf8, EncodesAndRejectsNonCharacters) {
  const std::string text = "Ёж z 𝄞";
  EXPECT_EQ(Utf8Encode(Utf8Decode(text)), text);
  EXPECT_EQ(Utf8Char(U'ё'), "ё");
  EXPECT_EQ(Utf8Char(0xD800), "\uFFFD");
  EXPECT_EQ(Utf8Char(0x110000), "\uFFFD");
}

TEST(Strings, TrimDropsBlanksAndControlsOnly) {
  EXPECT_EQ(Trim("\t\r\n x y \x01"), "x y");
  EXPECT_EQ(Trim(" Привет "), "Привет");  // bytes of Cyrillic letters are not blanks
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim(" \t "), "");
}

TEST(Strings, CaseMapping) {
  // UpperCase and LowerCase change ASCII letters only; the Ansi pair also maps Cyrillic and
  // accented Latin ones.
  EXPECT_EQ(UpperCase("ёлка abc"), "ёлка ABC");
  EXPECT_EQ(LowerCase("ЁЛКА ABC"), "ЁЛКА abc");
  // A letter with no single upper-case form in the mapping, such as ß, stays as it is, so the
  // number of characters does not change.
  EXPECT_EQ(AnsiUpperCase("ёлка Straße àÿ ґ"), "ЁЛКА STRAßE ÀŸ Ґ");
  EXPECT_EQ(AnsiLowerCase("ЁЛКА ÀÉ×Ÿ Ґ"), "ёлка àé×ÿ ґ");
  EXPECT_EQ(AnsiUpperCase("a\xFF"), "A\xFF");  // invalid bytes kept as they are
  EXPECT_EQ(AnsiUpperCase("key_9 az{}~"), "KEY_9 AZ{}~");
}

TEST(Strings, CaseInsensitiveComparison) {
  EXPECT_TRUE(SameText("Ёлка", "ёЛКА"));
  EXPECT_TRUE(SameText("Код Цели", "КОД цели"));
  EXPECT_FALSE(SameText("Е", "Ё"));
  EXPECT_LT(CompareText("абв", "АБГ"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  // Both bytes would decode to the same replacement character, so the comparison has to tell them
  // apart by their raw values.
  EXPECT_NE(CompareText("a\xFF", "a\xFE"), 0);
  EXPECT_LT(CompareStr("B", "a"), 0);
  EXPECT_LT(CompareStr("z", "я"), 0);
}

TEST(Strings, SearchAndReplace) {
  EXPECT_EQ(StringReplace("a_b_c", "_", " "), "a b c");
  EXPECT_EQ(StringReplace("a_b_c", "_", "", false), "ab_c");
  // An empty search text matches nothing, and the source comes back unchanged.
  EXPECT_EQ(StringReplace("abc", "", "x"), "abc");
  // The search goes on behind the inserted text. Searching it again would find a new "a" each time
  // and never end.
  EXPECT_EQ(StringReplace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_TRUE(StartsWith("ESTKIND:WO=1", "ESTKIND"));
  EXPECT_FALSE(StartsWith("estkind", "ESTKIND"));
  EXPECT_TRUE(StartsWith("ёж", "Ё", true));
  EXPECT_TRUE(EndsWith("file.XML", ".xml", true));
  EXPECT_FALSE(EndsWith("a", "ba"));
  EXPECT_TRUE(ContainsText("Код цели", "ЦЕЛИ"));
  EXPECT_FALSE(ContainsText("Код", "цели"));
}

TEST(StrToInt, ReadsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    int want;
  };
  // Hexadecimal text may fill all 32 bits, so $FFFFFFFF wraps to -1, while the decimal 2147483648
  // is out of range.
  for (const Case& c : std::initializer_list<Case>{
           {"0", 0},
           {"-12", -12},
           {"+7", 7},
           {"  42", 42},
           {"$1F", 31},
           {"0x1f", 31},
           {"-$10", -16},
           {"2147483647", 2147483647},
           {"-2147483648", -2147483647 - 1},
           {"$FFFFFFFF", -1},
           {"007", 7},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.want);
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
}

TEST(StrToInt, RejectsWhatIsNotAnInteger) {
  // Blanks are accepted in front of a number but not behind it or after the sign. $1FFFFFFFF needs
  // 33 bits, and the last entry is a full-width digit, not an ASCII one.
  for (const char* text : {"", "abc", "12 ", "1.5", "2147483648", "-2147483649", "$", "0x", "- 1",
                           "$1FFFFFFFF", "1e3", "１"}) {
    SCOPED_TRACE(text);
    int value = 0;
    EXPECT_FALSE(TryStrToInt(text, value));
    EXPECT_EQ(StrToIntDef(text, -99), -99);
    EXPECT_THROW(StrToInt(text), EConvertError);
  }
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  try {
    StrToInt("abc");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(Strings, IntToHexPadsAndWrapsNegatives) {
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is a minimum, so longer values are not cut. Negative ones take the full width
  // of their type, 8 digits or 16.
  EXPECT_EQ(IntToHex(0x1ABC, 2), "1ABC");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}, 1), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(int64_t{10000000000}), "10000000000");
}

TEST(Strings, BooleanText) {
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
  struct Case {
    const char* text;
    bool want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"true", true},
           {"YES", true},
           {"no", false},
           {"False", false},
           {"0", false},
           {"-1", true},
           {"5", true},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToBool(c.text), c.want);
  }
  try {
    StrToBool("x");
    FAIL() << "StrToBool accepted 'x'";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x' is not a valid boolean value");
  }
  EXPECT_THROW(StrToBool(""), EConvertError);
}

TEST(Strings, QuotingAndDequoting) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  struct Case {
    const char* text;
    const char* want;
  };
  // Text with no closing quote comes back whole: in 'ab'' the last two quotes form one escaped
  // quote, so nothing closes it. What follows a closing quote is dropped, as in 'a'tail.
  for (const Case& c : std::initializer_list<Case>{
           {"'it''s'", "it's"},
           {"''", ""},
           {"'open", "'open"},
           {"'ab''", "'ab''"},
           {"plain", "plain"},
           {"", ""},
           {"'a'tail", "a"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AnsiDequotedStr(c.text, '\''), c.want);
  }
}
