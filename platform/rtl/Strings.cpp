// Text routines over UTF-8: code points, case, trimming, conversions and replacing.
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rtl/Exceptions.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Comparison key of a byte that starts no valid sequence: above every code point, so that
// invalid bytes compare by value and never equal a character.
constexpr char32_t kInvalidKeyBase = 0x110000;

unsigned char ByteAt(std::string_view s, size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// Decodes the code point at s[pos] and moves pos past it. A byte that starts no valid sequence
// (bad lead, truncated, overlong, surrogate, above U+10FFFF) moves pos by one and clears valid.
char32_t NextCodePoint(std::string_view s, size_t& pos, bool& valid) {
  const unsigned char lead = ByteAt(s, pos);
  valid = true;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // Sequence length, payload bits of the lead byte and the smallest code point of that length.
  size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    minimum = 0x10000;
  }
  bool ok = length > 0 && pos + length <= s.size();
  for (size_t i = 1; ok && i < length; ++i) {
    const unsigned char next = ByteAt(s, pos + i);
    ok = (next & 0xC0) == 0x80;
    cp = (cp << 6) | (next & 0x3F);
  }
  ok = ok && cp >= minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  if (!ok) {
    valid = false;
    ++pos;
    return kReplacement;
  }
  pos += length;
  return cp;
}

// Byte offset of code point index0 (s.size() when s is shorter).
size_t OffsetOfCodePoint(std::string_view s, int index0) {
  size_t pos = 0;
  bool valid = false;
  for (int i = 0; i < index0 && pos < s.size(); ++i) NextCodePoint(s, pos, valid);
  return pos;
}

template <typename Map>
std::string MapCodePoints(std::string_view s, Map map) {
  std::string result;
  result.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t start = pos;
    bool valid = false;
    const char32_t cp = NextCodePoint(s, pos, valid);
    const char32_t mapped = valid ? map(cp) : cp;
    if (mapped == cp) {
      result.append(s, start, pos - start);
    } else {
      result += Utf8Char(mapped);
    }
  }
  return result;
}

// Pairs laid out as upper (even) then lower (odd) in the Cyrillic blocks.
bool InEvenUpperCyrillicPairs(char32_t c) {
  return (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F);
}

// Pairs laid out as upper (odd) then lower (even): U+04C1..U+04CE.
bool InOddUpperCyrillicPairs(char32_t c) {
  return c >= 0x4C1 && c <= 0x4CE;
}

char32_t ComparisonKey(std::string_view s, size_t& pos, bool ignoreCase) {
  const size_t start = pos;
  bool valid = false;
  const char32_t cp = NextCodePoint(s, pos, valid);
  if (!valid) return kInvalidKeyBase + ByteAt(s, start);
  return ignoreCase ? UpperCaseChar(cp) : cp;
}

int CompareCodePoints(std::string_view a, std::string_view b, bool ignoreCase) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = ComparisonKey(a, i, ignoreCase);
    const char32_t y = ComparisonKey(b, j, ignoreCase);
    if (x != y) return x < y ? -1 : 1;
  }
  return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses an integer of the given width (32 or 64 bits) by the rules in the header.
bool ParseInteger(std::string_view s, int bits, int64_t& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16, i += 1;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i == s.size()) return false;
  const uint64_t signedMax = bits == 32 ? INT32_MAX : INT64_MAX;
  const uint64_t limit =
      base == 16 ? (bits == 32 ? UINT32_MAX : UINT64_MAX) : signedMax + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const int digit = HexDigit(s[i]);
    if (digit < 0 || digit >= base) return false;
    if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return false;
    }
    magnitude = magnitude * base + static_cast<uint64_t>(digit);
  }
  const uint64_t bitsValue = negative ? 0 - magnitude : magnitude;
  value = bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(bitsValue))
                     : static_cast<int64_t>(bitsValue);
  return true;
}

[[noreturn]] void RaiseNotInteger(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid integer value");
}

std::string ToHex(uint64_t value, int digits) {
  std::string result;
  do {
    result.insert(result.begin(), "0123456789ABCDEF"[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(result.size()) < digits) result.insert(0, digits - result.size(), '0');
  return result;
}

constexpr uint64_t kHighBits = 0x8080808080808080u;

#if defined(__SSE2__)
// The bits set, without a library call where the machine's own count is not assumed.
int CountBits(uint32_t bits) {
  bits -= (bits >> 1) & 0x55555555u;
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((bits * 0x01010101u) >> 24);
}

// Bytes as masks of a bit per byte: their sign bits, those of the bytes shifted left by one and
// by two (bits 6 and 5), and whether bits 4 to 1 hold anything (not the lead of an overlong
// two-byte sequence).
struct TByteMasks {
  uint32_t high;
  uint32_t bit6;
  uint32_t bit5;
  uint32_t payload;
};

TByteMasks MasksOf16(const char* in) {
  const auto signs = [](__m128i x) { return static_cast<uint32_t>(_mm_movemask_epi8(x)); };
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  return {signs(x), signs(_mm_slli_epi16(x, 1)), signs(_mm_slli_epi16(x, 2)),
          signs(_mm_add_epi8(_mm_and_si128(x, _mm_set1_epi8(0x1E)), _mm_set1_epi8(0x7E)))};
}

// The masks of the size bytes (17 to 32) at in: the first sixteen and the last sixteen, which
// overlap with the same bits.
TByteMasks MasksOf(const char* in, size_t size) {
  const TByteMasks first = MasksOf16(in);
  const TByteMasks last = MasksOf16(in + size - 16);
  const auto shift = static_cast<unsigned>(size - 16);
  return {first.high | last.high << shift, first.bit6 | last.bit6 << shift,
          first.bit5 | last.bit5 << shift, first.payload | last.payload << shift};
}

// CountTwoByteText of a text of 16 bytes or more, 32 bytes at a time: the same tests on masks of
// a bit per byte.
int CountTwoByteTextWide(std::string_view text) {
  int count = 0;
  uint32_t pending = 0;  // a lead byte ending the previous bytes wants a continuation first
  for (size_t pos = 0; pos < text.size(); pos += 32) {
    const size_t size = std::min<size_t>(32, text.size() - pos);
    TByteMasks m{};
    if (size > 16) {
      m = MasksOf(text.data() + pos, size);
    } else {  // a short tail as the last sixteen bytes, those counted already shifted out
      m = MasksOf16(text.data() + text.size() - 16);
      const auto drop = static_cast<unsigned>(16 - size);
      m = {m.high >> drop, m.bit6 >> drop, m.bit5 >> drop, m.payload >> drop};
    }
    const uint32_t continuation = m.high & ~m.bit6;
    const uint32_t lead = m.high & m.bit6 & ~m.bit5;
    const uint32_t longer = m.high & m.bit6 & m.bit5;  // three- and four-byte leads
    const uint32_t overlong = lead & ~m.payload;       // 0xC0, 0xC1
    const uint32_t bytes = size == 32 ? ~0u : (1u << size) - 1;
    if (longer || overlong || continuation != (((lead << 1) | pending) & bytes)) return -1;
    pending = (lead >> (size - 1)) & 1;
    count += static_cast<int>(size) - CountBits(continuation);
  }
  return pending ? -1 : count;
}
#endif

// The characters of text when it is well-formed ASCII and two-byte sequences (Latin, Cyrillic),
// eight bytes at a time (32 with SSE2); -1 for any other text, which the decoder then
// counts (the common captions and keys of a list are counted so without a branch per byte).
int CountTwoByteText(std::string_view text) {
#if defined(__SSE2__)
  if (text.size() >= 16) return CountTwoByteTextWide(text);
#endif
  int count = 0;
  uint64_t pending = 0;  // a lead byte ending the previous eight wants a continuation first
  for (size_t pos = 0; pos < text.size(); pos += 8) {
    const size_t size = std::min<size_t>(8, text.size() - pos);
    uint64_t x = 0;  // a short tail padded with NULs, which count as ASCII
    if (size == 8) {
      std::memcpy(&x, text.data() + pos, 8);
    } else if (text.size() >= 8) {  // the last eight bytes, those counted already shifted out
      std::memcpy(&x, text.data() + text.size() - 8, 8);
      x >>= 8 * (8 - size);
    } else {
      for (size_t i = 0; i < size; ++i)
        x |= uint64_t{static_cast<unsigned char>(text[pos + i])} << (8 * i);
    }
    const uint64_t high = x & kHighBits;
    const uint64_t bit6 = (x << 1) & kHighBits;
    const uint64_t bit5 = (x << 2) & kHighBits;
    const uint64_t continuation = high & ~bit6;
    const uint64_t lead = high & bit6 & ~bit5;
    const uint64_t longer = high & bit6 & bit5;  // three- and four-byte leads
    const uint64_t payload = ((x & 0x1E1E1E1E1E1E1E1Eu) + 0x7E7E7E7E7E7E7E7Eu) & kHighBits;
    const uint64_t overlong = lead & ~payload;  // 0xC0, 0xC1
    if (longer || overlong || continuation != ((lead << 8) | pending)) return -1;
    pending = lead >> 56;
    // The continuation bits summed into the top byte (at most eight, no carry).
    count += static_cast<int>(size) -
             static_cast<int>(((continuation >> 7) * 0x0101010101010101u) >> 56);
  }
  return pending ? -1 : count;
}

}  // namespace

int Utf8Length(const std::string& s) {
  bool valid = false;
  return Utf8Length(s, valid);
}

int Utf8Length(std::string_view s, bool& valid) {
  valid = true;
  if (const int plain = CountTwoByteText(s); plain >= 0) return plain;
  int count = 0;
  size_t pos = 0;
  for (bool validHere = false; pos < s.size(); ++count) {
    // ASCII and two-byte sequences (Latin, Cyrillic) inline; the rest through the decoder.
    const unsigned char lead = ByteAt(s, pos);
    if (lead < 0x80) {
      ++pos;
    } else if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < s.size() &&
               (ByteAt(s, pos + 1) & 0xC0) == 0x80) {
      pos += 2;
    } else {
      NextCodePoint(s, pos, validHere);
      valid = valid && validHere;
    }
  }
  return count;
}

std::string Utf8Left(const std::string& s, int count) {
  return Utf8Copy(s, 0, count);
}

std::string Utf8Copy(const std::string& s, int index0, int count) {
  if (count <= 0) return "";
  const size_t start = OffsetOfCodePoint(s, index0 < 0 ? 0 : index0);
  const size_t length = OffsetOfCodePoint(std::string_view(s).substr(start), count);
  return s.substr(start, length);
}

std::u32string Utf8Decode(const std::string& s) {
  std::u32string result;
  size_t pos = 0;
  bool valid = false;
  while (pos < s.size()) result += NextCodePoint(s, pos, valid);
  return result;
}

std::string Utf8Encode(std::u32string_view text) {
  std::string result;
  for (const char32_t c : text) result += Utf8Char(c);
  return result;
}

std::string Utf8Char(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  std::string result;
  if (c < 0x80) {
    result += static_cast<char>(c);
  } else if (c < 0x800) {
    result += static_cast<char>(0xC0 | (c >> 6));
    result += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    result += static_cast<char>(0xE0 | (c >> 12));
    result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    result += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    result += static_cast<char>(0xF0 | (c >> 18));
    result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    result += static_cast<char>(0x80 | (c & 0x3F));
  }
  return result;
}

std::string Trim(const std::string& s) {
  return std::string(TrimmedView(s));
}

std::string_view TrimmedView(std::string_view s) {
  size_t start = 0;
  size_t end = s.size();
  while (start < end && IsBlank(s[start])) ++start;
  while (end > start && IsBlank(s[end - 1])) --end;
  return s.substr(start, end - start);
}

std::string TrimLeft(const std::string& s) {
  size_t start = 0;
  while (start < s.size() && IsBlank(s[start])) ++start;
  return s.substr(start);
}

std::string TrimRight(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string UpperCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string LowerCase(const std::string& s) {
  std::string result = s;
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

char32_t UpperCaseChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (InEvenUpperCyrillicPairs(c) && (c & 1) != 0) return c - 1;
  if (InOddUpperCyrillicPairs(c) && (c & 1) == 0) return c - 1;
  if (c == 0x4CF) return 0x4C0;
  return c;
}

char32_t LowerCaseChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (InEvenUpperCyrillicPairs(c) && (c & 1) == 0) return c + 1;
  if (InOddUpperCyrillicPairs(c) && (c & 1) != 0) return c + 1;
  if (c == 0x4C0) return 0x4CF;
  return c;
}

std::string AnsiUpperCase(std::string_view s) {
  // ASCII text (keys, mostly) maps byte by byte.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return UpperCase(s);
  return MapCodePoints(s, UpperCaseChar);
}

std::string AnsiLowerCase(std::string_view s) {
  return MapCodePoints(s, LowerCaseChar);
}

int CompareText(std::string_view a, std::string_view b) {
  return CompareCodePoints(a, b, true);
}

bool SameText(std::string_view a, std::string_view b) {
  return CompareText(a, b) == 0;
}

std::u32string TextKey(std::string_view s) {
  std::u32string key;
  key.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) key += ComparisonKey(s, pos, true);
  return key;
}

int CompareStr(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string StringReplace(const std::string& s, const std::string& from, const std::string& to,
                          bool all) {
  if (from.empty()) return s;
  std::string result;
  size_t start = 0;
  size_t found = s.find(from);
  while (found != std::string::npos) {
    result.append(s, start, found - start).append(to);
    start = found + from.size();
    found = all ? s.find(from, start) : std::string::npos;
  }
  return result.append(s, start, std::string::npos);
}

// Case mapping keeps byte lengths for the characters it maps, so a prefix of the same byte
// length is the one to compare.
bool StartsWith(std::string_view s, std::string_view prefix, bool ignoreCase) {
  if (s.size() < prefix.size()) return false;
  const std::string_view head = s.substr(0, prefix.size());
  return ignoreCase ? SameText(head, prefix) : head == prefix;
}

bool EndsWith(std::string_view s, std::string_view suffix, bool ignoreCase) {
  if (s.size() < suffix.size()) return false;
  const std::string_view tail = s.substr(s.size() - suffix.size());
  return ignoreCase ? SameText(tail, suffix) : tail == suffix;
}

bool ContainsText(std::string_view s, std::string_view part) {
  return AnsiUpperCase(s).find(AnsiUpperCase(part)) != std::string::npos;
}

std::string IntToStr(int value) {
  return std::to_string(value);
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

int StrToInt(const std::string& s) {
  int value = 0;
  if (!TryStrToInt(s, value)) RaiseNotInteger(s);
  return value;
}

int64_t StrToInt64(const std::string& s) {
  int64_t value = 0;
  if (!TryStrToInt64(s, value)) RaiseNotInteger(s);
  return value;
}

int StrToIntDef(const std::string& s, int fallback) {
  int value = 0;
  return TryStrToInt(s, value) ? value : fallback;
}

bool TryStrToInt(const std::string& s, int& value) {
  int64_t wide = 0;
  if (!ParseInteger(s, 32, wide)) return false;
  value = static_cast<int>(wide);
  return true;
}

bool TryStrToInt64(const std::string& s, int64_t& value) {
  return ParseInteger(s, 64, value);
}

std::string IntToHex(int value, int digits) {
  return ToHex(static_cast<uint32_t>(value), digits);
}

std::string IntToHex(int64_t value, int digits) {
  return ToHex(static_cast<uint64_t>(value), digits);
}

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

bool StrToBool(const std::string& s) {
  bool value = false;
  if (!TryStrToBool(s, value)) throw EConvertError("'" + s + "' is not a valid boolean value");
  return value;
}

bool TryStrToBool(const std::string& s, bool& value) {
  int64_t number = 0;
  if (SameText(s, "True") || SameText(s, "Yes")) {
    value = true;
  } else if (SameText(s, "False") || SameText(s, "No")) {
    value = false;
  } else if (TryStrToInt64(s, number)) {
    value = number != 0;
  } else {
    return false;
  }
  return true;
}

std::string QuotedStr(const std::string& s) {
  return AnsiQuotedStr(s, '\'');
}

std::string AnsiQuotedStr(const std::string& s, char quote) {
  std::string result(1, quote);
  for (const char c : s) {
    result += c;
    if (c == quote) result += quote;
  }
  return result += quote;
}

std::string AnsiExtractQuotedStr(std::string_view s, size_t& pos, char quote, bool* terminated) {
  std::string result;
  if (terminated) *terminated = false;
  if (pos >= s.size() || s[pos] != quote) return result;
  ++pos;
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c != quote) {
      result += c;
    } else if (pos < s.size() && s[pos] == quote) {
      result += quote;
      ++pos;
    } else {
      if (terminated) *terminated = true;
      return result;
    }
  }
  return result;
}

std::string AnsiDequotedStr(const std::string& s, char quote) {
  size_t pos = 0;
  bool terminated = false;
  std::string content = AnsiExtractQuotedStr(s, pos, quote, &terminated);
  return terminated ? content : s;
}
