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
  // Whole lines are skipped by memchr; only the last one is counted per character.
  while (const void* newline = std::memchr(from, '\n', static_cast<size_t>(end - from))) {
    ++fPosition.Line;
    fPosition.Column = 1;
    from = static_cast<const char*>(newline) + 1;
  }
  for (; from < end; ++from) fPosition.Column += (static_cast<unsigned char>(*from) & 0xC0) != 0x80;
  fOffset = byteOffset;
  return fPosition;
}
