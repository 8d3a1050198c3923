// Line and column of byte offsets: line breaks, columns in characters, offsets at the ends.
#include "platform/rtl/TextPosition.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
