// Line and column of byte offsets: line breaks, columns in characters, offsets at the ends.
#include "platform/rtl/TextPosition.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(TextPosition, CountsLinesAndCharacters) {
  struct Case {
    std::string text;
    size_t offset;
    int line;
    int column;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", 0, 1, 1},
           {"abc", 2, 1, 3},
           {"ab\ncd", 3, 2, 1},
           {"ab\ncd", 2, 1, 3},
           {"ab\r\ncd\n\nx", 9, 4, 2},
           {"Бюджет=1", 12, 1, 7},  // six two-byte letters before '='
           {"a𝄞b", 5, 1, 3},
           {"\n€x", 4, 2, 2},
           {"ab", 99, 1, 3},
       }) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.offset));
    const TTextPosition at = LineColumnAt(c.text, c.offset);
    EXPECT_EQ(at.Line, c.line);
    EXPECT_EQ(at.Column, c.column);
  }
}

TEST(TextPosition, CounterGivesTheSamePositionsInOneRead) {
  const std::string text = "<a>\n  <б x='1'/>\n\n<c/>ё\n";
  TTextPositionCounter counter(text);
  for (size_t offset : {0, 0, 4, 6, 7, 16, 18, 22, 25, 3}) {
    SCOPED_TRACE(offset);
    const TTextPosition want = LineColumnAt(text, offset);
    const TTextPosition got = counter.At(offset);
    EXPECT_EQ(got.Line, want.Line);
    EXPECT_EQ(got.Column, want.Column);
  }
}

// Long texts of random lines, some of many thousand characters, against a count of one byte at a
// time (the counter reads whole blocks where it can).
TEST(TextPosition, CountsLongTextsAsOneByteAtATime) {
  const char* const pieces[] = {"a", " ", "\t", "Д", "€", "𝄞", "\n", "\r\n"};
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    std::string text;
    // Line ends are rare in some rounds, so that a line outgrows the counter's block sums.
    const unsigned lineOdds = round % 2 ? 8 : 20000;
    while (text.size() < 12000) {
      const size_t piece = random() % lineOdds == 0 ? 6 + random() % 2 : random() % 6;
      text += pieces[piece];
    }
    std::vector<TTextPosition> want(text.size() + 1);
    TTextPosition at{1, 1};
    for (size_t i = 0; i <= text.size(); ++i) {
      want[i] = at;
      if (i == text.size()) break;
      if (text[i] == '\n') {
        at = {at.Line + 1, 1};
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++at.Column;
      }
    }
    TTextPositionCounter counter(text);
    for (size_t offset = 0; offset <= text.size(); offset += random() % 700) {
      SCOPED_TRACE(testing::Message() << "round " << round << " @" << offset);
      const TTextPosition got = counter.At(offset);
      EXPECT_EQ(got.Line, want[offset].Line);
      EXPECT_EQ(got.Column, want[offset].Column);
      EXPECT_EQ(LineColumnAt(text, offset).Column, want[offset].Column);
    }
  }
}

}  // namespace
