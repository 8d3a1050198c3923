// Line and column of a byte offset in UTF-8 text, columns in code points.
#include "platform/rtl/TextPosition.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// CountCharacters by blocks of sixteen bytes, the last one read whole where the text goes on past
// end (its bytes from end on masked off). Characters start at every byte but continuations (0x80
// to 0xBF: as signed bytes those not above 0xBF); their flags are summed per byte lane, each
// lane counting to at most 255 blocks between sums.
int CountCharacters(const char* from, const char* end, const char* textEnd) {
  // Sixteen set bytes, then sixteen clear ones: read from 16 - n, the first n bytes of a block.
  static constexpr char kFirst[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1};
  const auto load = [](const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const __m128i lastContinuation = _mm_set1_epi8(static_cast<char>(0xBF));
  const auto starts = [&](const char* at) { return _mm_cmpgt_epi8(load(at), lastContinuation); };
  int count = 0;
  __m128i lanes = _mm_setzero_si128();
  const auto sum = [&] {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    lanes = _mm_setzero_si128();
  };
  for (auto blocks = static_cast<size_t>(end - from) / 16; blocks > 0; sum()) {
    for (const size_t run = blocks - std::min<size_t>(blocks, 255); blocks > run; --blocks) {
      lanes = _mm_sub_epi8(lanes, starts(from));
      from += 16;
    }
  }
  if (from < end && textEnd - from >= 16) {
    lanes = _mm_sub_epi8(lanes, _mm_and_si128(starts(from), load(kFirst + 16 - (end - from))));
    sum();
    from = end;
  }
  return count + CountCharacters(from, end);
}

// Set bits of a mask, without a library call on processors lacking the instruction.
int Ones(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((bits * 0x0101010101010101) >> 56);
}

// Advances position over the bytes from from to end, at most 64, read in blocks of sixteen (the
// text goes on for 64 bytes from from): line ends and character starts as bit masks, a bit per
// byte, and the column counted from the last line end.
void AdvanceInBlocks(const char* from, const char* end, TTextPosition& position) {
  const auto size = static_cast<size_t>(end - from);
  uint64_t lines = 0, starts = 0;
  for (size_t at = 0; at < size; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const auto mask = [](__m128i flags) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags)));
    };
    lines |= mask(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))) << at;
    starts |= mask(_mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(0xBF)))) << at;
  }
  const uint64_t kept = size == 64 ? ~uint64_t{0} : (uint64_t{1} << size) - 1;
  lines &= kept;
  starts &= kept;
  if (lines == 0) {
    position.Column += Ones(starts);
    return;
  }
  const int after = std::bit_width(lines);  // the bits past the last line end
  position.Line += Ones(lines);
  position.Column = 1 + (after == 64 ? 0 : Ones(starts >> after));
}
#endif

}  // namespace

TTextPosition LineColumnAt(std::string_view text, size_t byteOffset) {
  return TTextPositionCounter(text).At(byteOffset);
}

TTextPosition TTextPositionCounter::At(size_t byteOffset) {
  byteOffset = std::min(byteOffset, fText.size());
  if (byteOffset < fOffset) *this = TTextPositionCounter(fText);
  const char* const end = fText.data() + byteOffset;
  const char* from = fText.data() + fOffset;
  // Whole lines are skipped by memchr; only the last one is counted per character. A rest of up
  // to 64 bytes is read once for both, without a call.
  while (from < end) {
#if defined(__SSE2__)
    if (end - from <= 64 && fText.data() + fText.size() - from >= 64) {
      AdvanceInBlocks(from, end, fPosition);
      from = end;
      break;
    }
#endif
    const void* newline = std::memchr(from, '\n', static_cast<size_t>(end - from));
    if (!newline) break;
    ++fPosition.Line;
    fPosition.Column = 1;
    from = static_cast<const char*>(newline) + 1;
  }
#if defined(__SSE2__)
  fPosition.Column += CountCharacters(from, end, fText.data() + fText.size());
#else
  fPosition.Column += CountCharacters(from, end);
#endif
  fOffset = byteOffset;
  return fPosition;
}
