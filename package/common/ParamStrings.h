// What the editors share for reading their parameter strings: the list parser, the key/value
// iterator, the truth test, the code caption look-ups, the empty-value marker of profiles and the
// option string readings.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rtl/StringList.h"
#include "platform/xml/XmlDom.h"

// Stands for an empty value in saved profile values.
inline const std::string EMPTY_RP_VALUE = "EMPTY_RP_VALUE";

// One step of DoIterations.
using TIterator =
    std::function<void(const std::string& ParamName, const std::string& ParamValue, int i)>;
// Splits text at separator into a new plain string list: line breaks also split, entries are
// trimmed of blanks and control characters, entries starting with "=" are dropped.
std::unique_ptr<TStringList> StrToList(const std::string& text, char separator);
// The high bit of each byte of word that equals c. A borrow runs only upwards from a byte that
// matches, so a byte above a true match may be flagged too: only the lowest flag is exact.
inline uint64_t BytesEqualTo(uint64_t word, char c) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const uint64_t diff = word ^ (kOnes * static_cast<unsigned char>(c));
  return (diff - kOnes) & ~diff & kHigh;
}

// The first c in text at or after pos and before end, npos for none. Entries and keys are
// short: the first bytes are looked at in place (eight as one word, then up to 64 sixteen at a
// time with SSE2; a read may reach past end where text holds it, a match there not taken), only
// the rest searched by the library.
inline size_t FindNear(std::string_view text, char c, size_t pos,
                       size_t end = std::string_view::npos) {
  end = std::min(end, text.size());
  const auto within = [end](size_t at) { return at < end ? at : std::string_view::npos; };
  if constexpr (std::endian::native == std::endian::little) {
    if (pos < end && text.size() - pos >= sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, text.data() + pos, sizeof word);
      if (const uint64_t found = BytesEqualTo(word, c))
        return within(pos + static_cast<size_t>(std::countr_zero(found)) / 8);
      pos += sizeof word;
    }
  }
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (const size_t near = pos + 64; pos < near && pos < end && pos + 16 <= text.size();
       pos += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    if (hits != 0) return within(pos + static_cast<size_t>(std::countr_zero(hits)));
  }
#endif
  for (const size_t near = std::min(end, pos + 8); pos < near; ++pos)
    if (text[pos] == c) return pos;
  return pos < end ? text.substr(0, end).find(c, pos) : std::string_view::npos;
}

// A bit per byte equal to c among the 64 bytes at bytes, the lowest bit for the first: sixteen
// bytes at a time with SSE2.
inline uint64_t BitsEqualTo(const char* bytes, char c) {
  uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (size_t at = 0; at < 64; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    bits |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))} << at;
  }
#else
  for (size_t at = 0; at < 64; ++at) bits |= uint64_t{bytes[at] == c} << at;
#endif
  return bits;
}

// The same for the 64 bytes of text from pos, or those up to its end where fewer follow.
inline uint64_t BitsEqualTo(std::string_view text, size_t pos, char c) {
  if (text.size() - pos >= 64) return BitsEqualTo(text.data() + pos, c);
  uint64_t bits = 0;
  for (size_t at = pos; at < text.size(); ++at) bits |= uint64_t{text[at] == c} << (at - pos);
  return bits;
}

// How many times c occurs in text: with SSE2 sixteen bytes at a time, the matches summed per byte
// over at most 255 blocks before they are added up.
inline size_t CountOf(std::string_view text, char c) {
  size_t count = 0;
  size_t pos = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  while (text.size() - pos >= 16) {
    __m128i sums = _mm_setzero_si128();
    for (int block = 0; block < 255 && text.size() - pos >= 16; ++block, pos += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, wanted));  // a match is -1
    }
    const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<size_t>(_mm_extract_epi16(halves, 4));
  }
#endif
  for (; pos < text.size(); ++pos) count += text[pos] == c;
  return count;
}

// The entries StrToList would list, in order, each as a view into text: entry(view) per entry.
// One pass: the separator ends an entry as a CR does, so "x,\n" is one break (CR LF) and a
// break at the very end adds no empty entry. Entries are handed on trimmed.
template <class TEntry>
void ForEachListEntry(std::string_view text, char separator, TEntry&& entry) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const size_t size = text.size();
  // Most texts hold no line break: then only the separator is searched for.
  const bool breaks =
      text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
  size_t pos = 0;
  while (pos < size) {
    // The separator, then the first line break before it, if any.
    size_t end = std::min(FindNear(text, separator, pos), size);
    if (breaks) {
      end = std::min(end, text.substr(0, end).find('\r', pos));
      end = std::min(end, text.substr(0, end).find('\n', pos));
    }
    size_t first = pos;
    size_t last = end;
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    if (first == last || text[first] != '=')
      entry(std::string_view(text.data() + first, last - first));
    pos = end;
    if (!breaks) {  // the separator, or the end of text
      ++pos;
      continue;
    }
    if (pos < size && (text[pos] == separator || text[pos] == '\r')) ++pos;
    if (pos < size && text[pos] != separator && text[pos] == '\n') ++pos;
  }
}

// Calls iterator once per item of text (items separated by itemSeparator, name and value by the
// first pairSeparator); line breaks after the first item become blanks.
void DoIterations(const std::string& text, const TIterator& iterator, char itemSeparator,
                  char pairSeparator);

// True exactly for "1" and "TRUE".
bool isStringTrue(const std::string& text);

// The budget data module's caption of a code by code name / by reference name, with ":" appended
// unless empty.
std::string GetCoordCaption(const std::string& codeName);
std::string GetReferenceCoordCaption(const std::string& refName);

// The option string of a parameter description: its "params" attribute, "" when absent.
std::string GetOptionString(const IXMLDOMElementPtr& paramElement);
// Substring test: the upper-cased options contain option (KEY=VALUE, upper case) anywhere.
bool OptionStringContains(const std::string& options, const std::string& option);
// Whole-option test: "," + options + "," (upper-cased) contains "," + option + ",".
bool OptionStringHasOption(const std::string& options, const std::string& option);
// Value extraction: the text after "," + key + "=" up to the next ",", upper case; "" if absent.
std::string OptionStringValue(const std::string& options, const std::string& key);

// An integer attribute of a description, range-checked where it is read: fallback when the
// attribute is absent or (lenient) its text is not an integer; EConvertError naming the
// attribute when an integer lies outside min .. max, and, unless lenient, when the text is not
// an integer.
int IntegerAttribute(const IXMLDOMElementPtr& element, const std::string& name, int fallback,
                     int min, int max, bool lenient = false);
