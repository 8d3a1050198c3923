/*
 * Checks how an edit mask is read, which characters it lets in, how a value is laid out in it and
 * read back, and which positions are still unfilled. The mask object does the work alone, with no
 * edit control involved, and the free function at the end lays out a value with spaces for blanks.
 * The tests are mostly tables: a row builds its own mask, so rows share no state, and the trace
 * names the row that failed.
 */
#include "platform/vcl/MaskUtils.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// The positions of a mask as text: the literal itself, R for required, o for optional.
std::string PositionMap(const TEditMask& mask) {
  // Positions count code points, not bytes, so the map is built in UTF-32 and encoded once at the
  // end.
  std::u32string map;
  for (int pos = 0; pos < mask.Length(); ++pos)
    map += mask.IsLiteral(pos) ? mask.LiteralAt(pos) : mask.Required(pos) ? U'R' : U'o';
  return Utf8Encode(map);
}

TEST(TEditMask, ReadsPositionsAndOptions) {
  struct Case {
    const char* mask;
    const char* map;
    bool save;
    char32_t blank;
    bool leading;
  };
  // Case marks, the leading exclamation mark and a backslash take no position: ">LL<>ll<aA" has
  // six. An escaped semicolon is a literal and does not end the first field. Fields left out or
  // empty, as in "00;;", give the defaults: literals saved, underscore as the blank.
  for (const Case& c : std::initializer_list<Case>{
           {"", "", true, U'_', false},
           {"!99/99/0000;1;_", "oo/oo/RRRR", true, U'_', true},
           {"000.00;0;*", "RRR.RR", false, U'*', false},
           {"(999) 000-0000", "(ooo) RRR-RRRR", true, U'_', false},
           {">LL<>ll<aA", "RRoooR", true, U'_', false},
           {"\\L\\0L", "L0R", true, U'_', false},
           {"cC#9:", "oRoo:", true, U'_', false},
           {"\\;0;0;#", ";R", false, U'#', false},
           {"00;;", "RR", true, U'_', false},
           {"ЯЯ-00;1;ж", "ЯЯ-RR", true, U'ж', false},
       }) {
    SCOPED_TRACE(c.mask);
    const TEditMask mask(c.mask);
    EXPECT_EQ(mask.Empty(), std::string(c.map).empty());
    EXPECT_EQ(PositionMap(mask), c.map);
    EXPECT_EQ(mask.SaveLiterals(), c.save);
    EXPECT_EQ(mask.BlankChar(), c.blank);
    EXPECT_EQ(mask.LeadingBlanks(), c.leading);
  }
}

TEST(TEditMask, RejectsMalformedMasksAndPositions) {
  // In turn: a backslash with nothing to escape, a save field that is neither 0 nor 1 (three
  // ways), and a blank field of two characters.
  for (const char* text : {"00\\", "00;2", "00;10;_", "00;1;__", "00;x;_"}) {
    SCOPED_TRACE(text);
    try {
      // The braces make a temporary. With parentheses the line would declare a new variable called
      // text and parse nothing.
      TEditMask{text};
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(std::string("edit mask '") + text + "'"), std::string::npos);
    }
  }
  // Positions run from 0 to 2, so 3 is the first one past the end.
  const TEditMask mask("0-0");
  char32_t stored = 0;
  EXPECT_THROW(mask.IsLiteral(-1), Exception);
  EXPECT_THROW(mask.Accepts(3, U'1', stored), Exception);
  EXPECT_THROW(mask.TextOf("1-23"), EConvertError);  // longer than the mask
}

TEST(TEditMask, AcceptsCharactersByClassAndConvertsCase) {
  struct Case {
    const char* mask;
    int pos;
    char32_t ch;
    bool accepted;
    char32_t stored;
  };
  // The stored character is compared for refusals too. An edit position hands a refused character
  // back unchanged, while a literal position stores its own literal: '+' on the dash of "0-0" is
  // refused and gives '-'. The last case mark before a position decides, and "<>" ends the
  // conversion.
  for (const Case& c : std::initializer_list<Case>{
           {"L", 0, U'a', true, U'a'},    {"L", 0, U'ж', true, U'ж'},
           {"l", 0, U'1', false, U'1'},   {"L", 0, U' ', false, U' '},
           {">L", 0, U'ж', true, U'Ж'},   {"<L", 0, U'Q', true, U'q'},
           {"><>L", 0, U'q', true, U'q'}, {">L<L", 1, U'Ё', true, U'ё'},
           {"A", 0, U'5', true, U'5'},    {"a", 0, U'-', false, U'-'},
           {"C", 0, U'-', true, U'-'},    {"c", 0, U'\a', false, U'\a'},
           {"0", 0, U'7', true, U'7'},    {"9", 0, U'x', false, U'x'},
           {"9", 0, U'+', false, U'+'},   {"#", 0, U'+', true, U'+'},
           {"#", 0, U'3', true, U'3'},    {"0-0", 1, U'-', true, U'-'},
           {"0-0", 1, U'+', false, U'-'},
       }) {
    SCOPED_TRACE(std::string(c.mask) + " at " + std::to_string(c.pos) + ": " + Utf8Char(c.ch));
    char32_t stored = 0;
    EXPECT_EQ(TEditMask(c.mask).Accepts(c.pos, c.ch, stored), c.accepted);
    EXPECT_EQ(stored, c.stored);
  }
}

// A value formatted into the edit text, and that edit text read back as the Text property.
TEST(TEditMask, FormatsValuesAndReadsTextBack) {
  struct Case {
    const char* mask;
    const char* value;
    const char* editText;
    const char* text;
  };
  // A literal met early in the value jumps to its place and leaves blanks behind: "1/5/2024"
  // becomes "1_/5_/2024". With "!" the blanks go before the characters, group by group, so "5.3"
  // becomes "_5._3". What does not fit is cut.
  for (const Case& c : std::initializer_list<Case>{
           {"00/00/0000;1;_", "", "__/__/____", "  /  /    "},
           {"00/00/0000;1;_", "12/05/2024", "12/05/2024", "12/05/2024"},
           {"00/00/0000;1;_", "1/5/2024", "1_/5_/2024", "1 /5 /2024"},
           {"00/00/0000;1;_", "12052024", "12/05/2024", "12/05/2024"},
           {"00/00/0000;0;_", "12052024", "12/05/2024", "12052024"},
           {"00/00/0000;0;_", "120", "12/0_/____", "120"},
           {"000.00;1;*", "1.5", "1**.5*", "1  .5 "},
           {"!999;0;_", "5", "__5", "5"},
           {"!99.99;1;_", "5.3", "_5._3", " 5. 3"},
           {"00;0;_", "1234", "12", "12"},
           {"LLL;0;_", "жё", "жё_", "жё"},
           {"", "free text", "free text", "free text"},
       }) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.value);
    const TEditMask mask(c.mask);
    EXPECT_EQ(mask.FormatText(c.value), c.editText);
    // Reads the expected edit text, not the result above, so the two directions fail separately.
    EXPECT_EQ(mask.TextOf(c.editText), c.text);
  }
  EXPECT_EQ(TEditMask("(000) 00;1;_").BlankText(), "(___) __");
  EXPECT_EQ(TEditMask("00/00;0;_").TextOf("1_/_5"), "1  5");  // inner blanks become spaces
  EXPECT_EQ(TEditMask("!00;0;_").TextOf("_5"), "5");
}

TEST(TEditMask, FindsUnfilledRequiredPositions) {
  struct Case {
    const char* mask;
    const char* editText;
    int firstIncomplete;
  };
  // -1 means complete. A space fills C but not L or 0, and an edit text shorter than the mask
  // counts as unfilled from where it ends.
  for (const Case& c : std::initializer_list<Case>{
           {"00/99;1;_", "12/__", -1},
           {"00/99;1;_", "1_/__", 1},
           {"00/99;1;_", "", 0},
           {"00/99;1;_", "1 /__", 1},
           {"CC;1;_", "a ", -1},
           {"LL;1;_", "a ", 1},
           {"99", "", -1},
           {"", "", -1},
       }) {
    SCOPED_TRACE(std::string(c.mask) + " : " + c.editText);
    const TEditMask mask(c.mask);
    EXPECT_EQ(mask.FirstIncompletePos(c.editText), c.firstIncomplete);
    EXPECT_EQ(mask.IsComplete(c.editText), c.firstIncomplete < 0);
  }
}

TEST(TEditMask, NextEditPosSkipsLiterals) {
  const TEditMask mask("(00)-");
  struct Case {
    int pos;
    int want;
  };
  // Positions 1 and 2 take digits. A negative position starts from the front, and with no edit
  // position left the answer is the mask's length, 5.
  for (const Case& c : std::initializer_list<Case>{{-3, 1}, {0, 1}, {2, 2}, {3, 5}, {99, 5}}) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(mask.NextEditPos(c.pos), c.want);
  }
}

TEST(FormatMaskText, LaysOutValuesWithSpaceBlanks) {
  struct Case {
    const char* mask;
    const char* value;
    const char* want;
  };
  // Unlike FormatText, a value too long for the mask comes back whole: "12345" in "000;0" stays
  // "12345".
  for (const Case& c : std::initializer_list<Case>{
           {"00/00/0000;0;_", "12052024", "12/05/2024"},
           {"00/00/0000;1;_", "12/5/2024", "12/5 /2024"},
           {"00/00/0000;1;_", "1/5", "1 /5 /    "},
           {"(000) 000-0000;1;_", "(495) 123-4567", "(495) 123-4567"},
           {"(000) 000-0000;0;_", "4951234567", "(495) 123-4567"},
           {"000-00;0", "123", "123-  "},
           {"!000;0", "12", " 12"},
           {"000;0", "12345", "12345"},
           {"!000;0", "12345", "12345"},
           {"00-00;1", "12-345", "12-345"},
           {"", "abc", "abc"},
           {"LL-LL;0", "абвг", "аб-вг"},
       }) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.value);
    EXPECT_EQ(FormatMaskText(c.mask, c.value), c.want);
  }
}

}  // namespace
