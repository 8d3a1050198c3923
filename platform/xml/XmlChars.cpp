// Character-level rules of the DOM: UTF-8 and XML character checks, names, escaping, references.
#include "platform/xml/XmlChars.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/xml/XmlBytes.h"

namespace {

bool IsXmlChar(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Decodes the UTF-8 sequence at text[pos]; false for an invalid, overlong or surrogate sequence.
bool DecodeUtf8(std::string_view text, size_t pos, uint32_t& cp, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  uint32_t minimum = 0;
  if (lead < 0x80) {
    cp = lead, length = 1;
    return true;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    cp = lead & 0x1F, length = 2, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    cp = lead & 0x0F, length = 3, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    cp = lead & 0x07, length = 4, minimum = 0x10000;
  } else {
    return false;
  }
  if (pos + length > text.size()) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  return cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Writes the UTF-8 sequence of cp at out and advances it.
void PutUtf8(char*& out, uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string CodePointName(uint32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// What a byte may be in a name: kNameStart (also kNameChar) or kNameChar only.
constexpr unsigned char kNameChar = 1, kNameStart = 3;

constexpr auto kNameBytes = [] {
  std::array<unsigned char, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80) {
      bytes[c] = kNameStart;
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      bytes[c] = kNameChar;
    }
  }
  return bytes;
}();

bool IsNameStart(unsigned char c) {
  return kNameBytes[c] == kNameStart;
}

bool IsNameChar(unsigned char c) {
  return kNameBytes[c] != 0;
}

// Writes the character of a numeric reference body ("#10", "#x1F") at out and advances it; the
// reason when it is bad.
std::optional<std::string> PutCharReference(std::string_view body, char*& out) {
  const bool hex = body.size() > 1 && body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  uint32_t cp = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return "malformed character reference '&" + std::string(body) + ";'";
    cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    if (cp > 0x10FFFF) break;
  }
  if (digits.empty()) return "malformed character reference '&" + std::string(body) + ";'";
  if (!IsXmlChar(cp)) {
    return "character reference '&" + std::string(body) + ";' is not an XML character";
  }
  PutUtf8(out, cp);
  return std::nullopt;
}

// Writes the character of a reference body at out and advances it; the reason when it is bad.
std::optional<std::string> PutReference(std::string_view body, char*& out) {
  if (!body.empty() && body[0] == '#') return PutCharReference(body, out);
  static constexpr struct {
    std::string_view name;
    char value;
  } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& entity : kEntities) {
    if (body == entity.name) {
      *out++ = entity.value;
      return std::nullopt;
    }
  }
  return "undefined entity '&" + std::string(body) + ";'";
}

// Where a character is written as a reference: in character data, in attribute values.
constexpr unsigned char kEscapedInText = 1, kEscapedInAttribute = 2;

constexpr auto kEscapes = [] {
  std::array<unsigned char, 256> escapes{};
  for (const unsigned char c : {'&', '<', '>', '\r'})
    escapes[c] = kEscapedInText | kEscapedInAttribute;
  for (const unsigned char c : {'"', '\n', '\t'}) escapes[c] = kEscapedInAttribute;
  return escapes;
}();

std::string_view ReferenceOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return "&#9;";
  }
}

char* Copy(char* out, const char* from, const char* to) {
  return XmlCopyBytes(out, from, static_cast<size_t>(to - from));
}

char* Copy(char* out, std::string_view text) {
  return Copy(out, text.data(), text.data() + text.size());
}

}  // namespace

namespace {

constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;

// The high bit of each byte of word that is c. With the high bits set first no byte borrows from
// the next, so every flag is exact.
uint64_t BytesEqual(uint64_t word, char c) {
  const uint64_t diff = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((diff | kHigh) - kOnes) | diff) & kHigh;
}

// How many of the eight bytes at p are XML characters without decoding: printable ASCII
// (0x20..0x7F), tabs and line ends, and whole two-byte UTF-8 sequences (Cyrillic letters). Eight,
// or seven when the last byte leads a sequence that the next word ends (text of Cyrillic letters
// and blanks puts a letter across words half the time), or none.
size_t PlainBytes(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  // Bytes below 0x20, exactly (no borrows across bytes, as in BytesEqual); indented text has a
  // line end and tabs or blanks in most words.
  if (const uint64_t controls = ~((word | kHigh) - kOnes * 0x20) & ~word & kHigh) {
    const uint64_t allowed =
        BytesEqual(word, '\t') | BytesEqual(word, '\n') | BytesEqual(word, '\r');
    if ((controls & ~allowed) != 0) return 0;
  }
  const uint64_t high = word & kHigh;
  if (high == 0) return 8;
  // Continuation bytes are 10xxxxxx, leads of two-byte sequences 110xxxxx.
  const uint64_t continuation = high & ~(word << 1);
  const uint64_t lead = high & (word << 1) & ~(word << 2);
  // Every lead but a last one is followed by a continuation and every continuation follows a
  // lead (bytes go up in significance), and no lead is C0 or C1 (overlong: bits 1-4 clear).
  const uint64_t payload = word & (kOnes * 0x1E);
  const uint64_t nonZeroPayload = (payload + kOnes * 0x7F) & kHigh;
  if (high != (continuation | lead) || (lead << 8) != continuation || (lead & ~nonZeroPayload) != 0)
    return 0;
  return (lead >> 56) == 0 ? 8 : 7;
}

// The first character of [p, end) escaped where it stands, or end. Blocks of sixteen bytes are
// searched at once for the characters that may be escaped (markup, the quote, controls); each of
// them is then judged by kEscapes.
const char* FindEscaped(const char* p, const char* end, unsigned char where) {
  const auto escaped = [where](char c) {
    return (kEscapes[static_cast<unsigned char>(c)] & where) != 0;
  };
#if defined(__SSE2__)
  const auto equal = [](__m128i block, char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i markup = _mm_or_si128(_mm_or_si128(equal(block, '&'), equal(block, '<')),
                                        _mm_or_si128(equal(block, '>'), equal(block, '"')));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block);
    for (auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(markup, control)));
         candidates != 0; candidates &= candidates - 1) {
      const char* const c = p + std::countr_zero(candidates);
      if (escaped(*c)) return c;
    }
  }
#endif
  return std::find_if(p, end, escaped);
}

// Writes text with every character escaped where it stands replaced by its reference; the runs
// between them are copied whole.
char* WriteEscaped(char* out, std::string_view text, unsigned char where) {
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* p = FindEscaped(run, end, where); p != end; p = FindEscaped(run, end, where)) {
    out = Copy(Copy(out, run, p), ReferenceOf(*p));
    run = p + 1;
  }
  return Copy(out, run, end);
}

#if defined(__SSE2__)
// PlainBytes on kBlocks blocks of sixteen bytes: all of them, all but the last when it leads a
// sequence that the next block ends, or none. The flags of every block are gathered into bit
// masks, a bit per byte, and judged together.
template <int kBlocks>
size_t PlainBlockBytes(const char* p) {
  static_assert(kBlocks * 16 <= 64);
  constexpr size_t kBytes = size_t{16} * kBlocks;
  const auto load = [p](int block) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + block);
  };
  const auto mask = [](__m128i flags) {
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags)));
  };
  uint64_t high = 0, below = 0;
  for (int i = 0; i < kBlocks; ++i) {
    const __m128i block = load(i);
    high |= mask(block) << (16 * i);
    // Signed, the bytes from 0x80 up are below 0x20 too; they are taken out by high.
    below |= mask(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20))) << (16 * i);
  }
  if (below & ~high) {
    uint64_t allowed = 0;
    for (int i = 0; i < kBlocks; ++i) {
      const __m128i block = load(i);
      allowed |= mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                                _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                   _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))))
                 << (16 * i);
    }
    if ((below & ~high & ~allowed) != 0) return 0;
  }
  if (high == 0) return kBytes;
  // Leads of two-byte sequences but the overlong C0 and C1; continuations 80 to BF. Unsigned x
  // in [low, low + span]: x - low wraps above span otherwise.
  const auto within = [&mask](__m128i block, char low, char span) {
    const __m128i shifted = _mm_sub_epi8(block, _mm_set1_epi8(low));
    return mask(_mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(span)), shifted));
  };
  uint64_t lead = 0, continuation = 0;
  for (int i = 0; i < kBlocks; ++i) {
    const __m128i block = load(i);
    lead |= within(block, static_cast<char>(0xC2), 0xDF - 0xC2) << (16 * i);
    continuation |= within(block, static_cast<char>(0x80), 0x3F) << (16 * i);
  }
  const uint64_t last = uint64_t{1} << (kBytes - 1);
  const uint64_t all = last | (last - 1);
  if (high != (lead | continuation) || ((lead << 1) & all) != continuation) return 0;
  return (lead & last) == 0 ? kBytes : kBytes - 1;
}
#endif

bool IsTwoByteSequence(std::string_view text, size_t pos) {
  if (pos + 1 >= text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[pos]);
  return lead >= 0xC2 && lead <= 0xDF && (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80;
}

}  // namespace

std::optional<TXmlCharIssue> FindBadXmlChar(std::string_view text) {
  const char* const data = text.data();
  for (size_t pos = 0; pos < text.size();) {
#if defined(__SSE2__)
    if (pos + 64 <= text.size()) {
      if (const size_t plain = PlainBlockBytes<4>(data + pos)) {
        pos += plain;
        continue;
      }
    }
    if (pos + 16 <= text.size()) {
      if (const size_t plain = PlainBlockBytes<1>(data + pos)) {
        pos += plain;
        continue;
      }
    }
#endif
    if (pos + 8 <= text.size()) {
      if (const size_t plain = PlainBytes(data + pos)) {
        pos += plain;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(data[pos]);
    if ((byte >= 0x20 && byte < 0x80) || byte == '\n' || byte == '\t' || byte == '\r') {
      ++pos;  // printable ASCII and the allowed controls, without decoding
      continue;
    }
    if (IsTwoByteSequence(text, pos)) {
      pos += 2;  // two-byte sequences (Cyrillic letters) are always XML characters
      continue;
    }
    uint32_t cp = 0;
    size_t length = 0;
    if (!DecodeUtf8(text, pos, cp, length)) return TXmlCharIssue{pos, "invalid UTF-8 sequence"};
    if (!IsXmlChar(cp)) {
      return TXmlCharIssue{pos, "character " + CodePointName(cp) + " is not allowed in XML"};
    }
    pos += length;
  }
  return std::nullopt;
}

namespace {

#if defined(__SSE2__)
__m128i Repeated(int c) {
  return _mm_set1_epi8(static_cast<char>(c));
}

// The bytes of a block in [low, low + span], unsigned: x - low wraps above span otherwise.
__m128i BytesWithin(__m128i block, int low, int span) {
  const __m128i shifted = _mm_sub_epi8(block, Repeated(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, Repeated(span)), shifted);
}

// Leads of two-byte sequences, but the overlong C0 and C1.
__m128i TwoByteLeads(__m128i block) {
  return BytesWithin(block, 0xC2, 0xDF - 0xC2);
}

// A value of sixteen bytes or more, by blocks of sixteen (the last one overlapping the one before
// it), without a branch per block: the characters an attribute value escapes (markup, the quote,
// every control), the controls XML refuses, and whether the high bytes make two-byte sequences,
// each byte's predecessor read from the text itself. Other sequences are left unchecked, to be
// judged character by character.
TXmlAttributeValueKind JudgeValue(std::string_view text) {
  const char* const data = text.data();
  const auto load = [data](size_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
  };
  __m128i escaped = _mm_setzero_si128(), unsure = _mm_setzero_si128(), bad = _mm_setzero_si128();
  const auto judge = [&](__m128i block, __m128i afterLead) {
    // '<' and '>' differ in bit 1 alone, '"' and '&' in bit 2 alone.
    const __m128i markup =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, Repeated(2)), Repeated('>')),
                     _mm_cmpeq_epi8(_mm_or_si128(block, Repeated(4)), Repeated('&')));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, Repeated(0x1F)), block);
    escaped = _mm_or_si128(escaped, _mm_or_si128(markup, control));
    // TAB, LF and CR are the controls XML allows.
    const __m128i allowed = _mm_or_si128(
        _mm_cmpeq_epi8(block, Repeated('\t')),
        _mm_or_si128(_mm_cmpeq_epi8(block, Repeated('\n')), _mm_cmpeq_epi8(block, Repeated('\r'))));
    bad = _mm_or_si128(bad, _mm_andnot_si128(allowed, control));
    const __m128i lead = TwoByteLeads(block);
    const __m128i continuation = BytesWithin(block, 0x80, 0xBF - 0x80);
    const __m128i high = _mm_cmplt_epi8(block, _mm_setzero_si128());
    unsure =
        _mm_or_si128(unsure, _mm_or_si128(_mm_andnot_si128(_mm_or_si128(lead, continuation), high),
                                          _mm_xor_si128(continuation, afterLead)));
  };
  judge(load(0), _mm_slli_si128(TwoByteLeads(load(0)), 1));
  for (size_t offset = 16; offset < text.size(); offset += 16) {
    const size_t at = std::min(offset, text.size() - 16);
    judge(load(at), TwoByteLeads(load(at - 1)));
  }
  const auto last = static_cast<unsigned char>(text.back());
  const bool sequences = _mm_movemask_epi8(unsure) == 0 && !(last >= 0xC2 && last <= 0xDF);
  if (!sequences || _mm_movemask_epi8(bad) != 0) return TXmlAttributeValueKind::kUnchecked;
  return _mm_movemask_epi8(escaped) != 0 ? TXmlAttributeValueKind::kEscapes
                                         : TXmlAttributeValueKind::kPlain;
}
#endif

}  // namespace

TXmlAttributeValueKind JudgeXmlAttributeValue(std::string_view text) {
#if defined(__SSE2__)
  if (text.size() >= 16) return JudgeValue(text);
#endif
  const char* const end = text.data() + text.size();
  return FindEscaped(text.data(), end, kEscapedInAttribute) == end && !FindBadXmlChar(text)
             ? TXmlAttributeValueKind::kPlain
             : TXmlAttributeValueKind::kUnchecked;
}

size_t XmlNameLength(const char* text) {
  if (!IsNameStart(static_cast<unsigned char>(text[0]))) return 0;
  size_t length = 1;
  while (IsNameChar(static_cast<unsigned char>(text[length]))) ++length;
  return text[length] == '\0' ? length : 0;
}

bool IsXmlName(std::string_view name) {
  // Name characters in ASCII are valid characters; only others need the character check.
  const bool ascii = std::ranges::all_of(name, [](char c) { return (c & 0x80) == 0; });
  const bool nameBytes =
      !name.empty() && IsNameStart(static_cast<unsigned char>(name[0])) &&
      std::ranges::all_of(name, [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
  return nameBytes && (ascii || !FindBadXmlChar(name));
}

bool IsXmlPiTarget(std::string_view target) {
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const bool reserved = target.size() == 3 && lower(target[0]) == 'x' && lower(target[1]) == 'm' &&
                        lower(target[2]) == 'l';
  return !reserved && IsXmlName(target);
}

bool IsXmlCommentText(std::string_view text) {
  return text.find("--") == std::string_view::npos && (text.empty() || text.back() != '-');
}

bool IsXmlWhitespace(std::string_view text) {
  return !text.empty() && text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

char* WriteEscapedText(char* out, std::string_view text, bool whitespaceOnly) {
  if (whitespaceOnly) {
    for (const char c : text)
      out = Copy(out, c == ' ' ? "&#32;" : c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;");
    return out;
  }
  return WriteEscaped(out, text, kEscapedInText);
}

char* WriteEscapedAttribute(char* out, std::string_view text) {
  return WriteEscaped(out, text, kEscapedInAttribute);
}

std::optional<TXmlCharIssue> DecodeXmlReferences(char* raw, size_t& size, bool attribute) {
  const char* const end = raw + size;
  const char* from = raw;
  char* out = raw;
  // Plain runs are moved down over the space the references took (a character is never longer
  // than its reference).
  const auto keep = [&out](const char* run, const char* runEnd) {
    const auto length = static_cast<size_t>(runEnd - run);
    if (out != run) std::memmove(out, run, length);
    out += length;
  };
  while (true) {
    const char* amp = from;
    while (amp < end && *amp != '&' && !(attribute && *amp == '<')) ++amp;
    keep(from, amp);
    if (amp == end) break;
    const auto offset = static_cast<size_t>(amp - raw);
    if (*amp == '<') return TXmlCharIssue{offset, "'<' is not allowed in an attribute value"};
    const char* stop = amp + 1;
    while (stop < end && (IsNameChar(static_cast<unsigned char>(*stop)) || *stop == '#')) ++stop;
    if (stop == end || *stop != ';' || stop == amp + 1) {
      return TXmlCharIssue{offset,
                           "'&' does not start a reference (write &amp; for the character)"};
    }
    if (auto reason = PutReference({amp + 1, static_cast<size_t>(stop - amp - 1)}, out)) {
      return TXmlCharIssue{offset, *reason};
    }
    from = stop + 1;
  }
  size = static_cast<size_t>(out - raw);
  return std::nullopt;
}
