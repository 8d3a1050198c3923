// Deterministic text measuring for the default UI font, the same on every machine: the canvas,
// list boxes and the factory's layout measure text here, so layout figures in tests hold anywhere.
//
// The table holds advance widths in pixels of Tahoma 8 pt at 96 dpi for printable ASCII,
// U+00A0..U+00FF and Cyrillic U+0400..U+045F. Control characters (U+0000..U+001F,
// U+007F..U+009F) measure 0; any other code point measures 6 px, the width of a digit.
// Bold adds 1 px to every character of non-zero width. Other sizes scale the 8 pt total:
// width = round(total8 * size / 8), rounded half up once over the whole string, so a string's
// width is not the sum of its characters' scaled widths. Line height is round(13 * size / 8).
#pragma once

#include <string>

inline constexpr const char* kDefaultFontName = "Tahoma";
inline constexpr int kDefaultFontSize = 8;  // points
inline constexpr int kMaxFontSize = 1000;   // points

// Sizes outside 1..kMaxFontSize raise Exception. Invalid UTF-8 bytes measure as U+FFFD.
int TextWidthPx(const std::string& utf8, int fontSizePt = kDefaultFontSize, bool bold = false);
int TextHeightPx(int fontSizePt = kDefaultFontSize);  // line height: 13 at 8 pt
int CharWidthPx(char32_t ch, int fontSizePt = kDefaultFontSize, bool bold = false);
