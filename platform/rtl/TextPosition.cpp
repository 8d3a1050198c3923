// Line and column of a byte offset in UTF-8 text, columns in code points.
#include "platform/rtl/TextPosition.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Characters starting in [from, end): bytes that are not UTF-8 continuation bytes, eight at a
// time.
int CountCharacters(const char* from, const char* end) {
  int count = 0;
  for (; end - from >= 8; from += 8) {
    uint64_t word;
    std::memcpy(&word, from, sizeof word);
    // A continuation byte is 10xxxxxx: its high bit set and the bit below it clear.
    const uint64_t continuation = word & ~(word << 1) & 0x8080808080808080;
    // One per flagged byte, summed into the top byte by the multiplication.
    count += 8 - static_cast<int>(((continuation >> 7) * 0x0101010101010101) >> 56);
  }
  for (; from < end; ++from) count += (static_cast<unsigned char>(*from) & 0xC0) != 0x80;
  return count;
}

}  // namespace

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
  fPosition.Column += CountCharacters(from, end);
  fOffset = byteOffset;
  return fPosition;
}
