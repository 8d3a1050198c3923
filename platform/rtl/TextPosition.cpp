// Line and column of a byte offset in UTF-8 text, columns in code points.
#include "platform/rtl/TextPosition.h"

#include <algorithm>
#include <cstring>

TTextPosition LineColumnAt(std::string_view text, size_t byteOffset) {
  return TTextPositionCounter(text).At(byteOffset);
}

TTextPosition TTextPositionCounter::At(size_t byteOffset) {
  byteOffset = std::min(byteOffset, fText.size());
  if (byteOffset < fOffset) *this = TTextPositionCounter(fText);
  const char* const end = fText.data() + byteOffset;
  const char* from = fText.data() + fOffset;
  // Counting loops without early exits, so that the compiler can vectorise them.
  if (const auto lines = std::count(from, end, '\n')) {
    fPosition.Line += static_cast<int>(lines);
    fPosition.Column = 1;
    from = static_cast<const char*>(memrchr(from, '\n', static_cast<size_t>(end - from))) + 1;
  }
  fPosition.Column += static_cast<int>(std::count_if(
      from, end, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  fOffset = byteOffset;
  return fPosition;
}
