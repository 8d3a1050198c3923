// The entries of a list's VALUES, "key=caption" each, kept in one text buffer: a list of
// thousands of entries costs a few allocations, not one per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Entries are read as a string list reads name=value lines: the key is what precedes the first
// "=", the caption what follows it; an entry without "=" has an empty key and an empty caption.
// Views handed out stay valid until the next Add or Clear.
class TEntryList {
 public:
  void Clear();
  // Room for the entries of values cut at "," (their text, each with a "=" added).
  void ReserveFor(std::string_view values);
  // Starts over with a copy of values as the text, and room for the entries of its pieces
  // (ReserveFor): entries then added as pieces of Text() are spans over it, not copies, and
  // adding them never moves it.
  void SetText(std::string_view values);
  std::string_view Text() const { return {fText.data(), fText.size()}; }
  void Add(std::string_view entry);
  // Adds key "=" caption.
  void Add(std::string_view key, std::string_view caption);
  int Count() const { return static_cast<int>(fSpans.size()); }
  // The whole entry, its key and its caption; an index out of range raises std::out_of_range.
  std::string_view Entry(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    return {fText.data() + span.start, span.length};
  }
  std::string_view NameOf(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    if (span.separator == span.length) return {};
    return {fText.data() + span.start, span.separator};
  }
  std::string_view ValueOf(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    if (span.separator == span.length) return {};
    return {fText.data() + span.start + span.separator + 1, span.length - span.separator - 1};
  }
  // What a list shows of entry i: its caption, or the whole entry when it has no "=".
  std::string_view Shown(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    return span.separator == span.length ? Entry(i) : ValueOf(i);
  }

 private:
  struct TSpan {
    size_t start;
    uint32_t length;
    uint32_t separator;  // the "=" from start, length when there is none
  };
  void AddSpan(size_t start, size_t length, size_t separator);
  // Whether piece lies within the text.
  bool Holds(std::string_view piece) const;
  void Append(std::string_view text) { fText.insert(fText.end(), text.begin(), text.end()); }
  // Bytes rather than a string: appending within the room reserved moves nothing, so that views
  // into the text stay valid while its pieces are added.
  std::vector<char> fText;
  std::vector<TSpan> fSpans;
};
