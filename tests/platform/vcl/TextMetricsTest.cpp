/*
 * Pins text widths and line heights in pixels to fixed values, so a changed width table or
 * rounding rule fails here. The expected values scale from size 8 by size / 8, with halves rounded
 * up. Each test loops over its cases and traces the current one, so a failure names its input.
 */
#include "platform/vcl/TextMetrics.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(TextWidthPx, MeasuresByTableScalingTheTotalOnce) {
  struct Case {
    const char* text;
    int size;
    bool bold;
    int want;
  };
  // Four digits of 6 give 24 at size 8, so size 9 gives 24 * 9 / 8 = 27. Rounding per character
  // would make "ii" 2 + 2 = 4.
  for (const Case& c : std::initializer_list<Case>{
           {"", 8, false, 0},
           {"0100", 8, false, 24},
           {"0100", 8, true, 28},
           {"0100", 10, false, 30},
           {"0100", 9, false, 27},
           {"Wi", 8, false, 12},
           {"кроме", 8, false, 30},
           {"кроме", 9, false, 34},  // 33.75 rounds up
           {"Код цели", 8, false, 45},
           {"ii", 9, false, 5},  // 4.5 rounds half up once, not 2.25 + 2.25
           {"ÀÉß", 8, false, 18},
           {"中文", 8, false, 12},     // outside the table: 6 each
           {"a\tb\r\n", 8, true, 13},  // control characters measure 0, bold or not
           {"\xFF", 8, false, 6},      // an invalid byte reads as U+FFFD
       }) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size) + (c.bold ? " bold" : ""));
    EXPECT_EQ(TextWidthPx(c.text, c.size, c.bold), c.want);
  }
}

TEST(CharWidthPx, MeasuresOneCodePoint) {
  struct Case {
    char32_t ch;
    int size;
    bool bold;
    int want;
  };
  // Bold widens U'ж' from 8 to 9 but leaves the newline at 0.
  for (const Case& c : std::initializer_list<Case>{
           {U' ', 8, false, 3},
           {U'0', 8, false, 6},
           {U'ж', 8, false, 8},
           {U'ж', 8, true, 9},
           {U'0', 16, false, 12},
           {U'\u20AC', 8, false, 6},
           {U'\n', 8, true, 0},
       }) {
    SCOPED_TRACE(static_cast<unsigned>(c.ch));
    EXPECT_EQ(CharWidthPx(c.ch, c.size, c.bold), c.want);
  }
}

TEST(TextHeightPx, ScalesTheLineHeight) {
  struct Case {
    int size;
    int want;
  };
  // From 13 at size 8: 13 * 10 / 8 = 16.25 gives 16, and 13 * 12 / 8 = 19.5 gives 20.
  for (const Case& c : std::initializer_list<Case>{{8, 13}, {10, 16}, {12, 20}, {16, 26}, {1, 2}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(TextHeightPx(c.size), c.want);
  }
}

TEST(TextMetrics, RejectsSizesOutOfRange) {
  // Zero is the nearest refused size below 1, which the height test accepts.
  for (int size : {0, -8, kMaxFontSize + 1}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(TextWidthPx("a", size), Exception);
    EXPECT_THROW(CharWidthPx(U'a', size), Exception);
    EXPECT_THROW(TextHeightPx(size), Exception);
  }
}

}  // namespace
