// The entries of a list's VALUES, "key=caption" each, kept in one text buffer: a list of
// thousands of entries costs a few allocations, not one per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Entries are read as a string list reads name=value lines: the key is what precedes the first
// "=", the caption what follows it; an entry without "=" has an empty key and an empty caption.
// Views of entries added as copies stay valid until the next Add or Clear; views into Text() and
// of its pieces until the next SetText or Clear.
class TEntryList {
 public:
  void Clear();
  // Starts over with a copy of values as the text, and room for the entries of its pieces (a
  // span per piece cut at ","): entries then added as pieces of Text() are spans over it, not
  // copies, and adding any entry never moves it. The text is copied, its commas counted and its
  // line breaks looked for a block at a time, so that a long text is read from memory once.
  void SetText(std::string_view values);
  std::string_view Text() const { return fText; }
  // Whether the text SetText gave holds a CR or a LF; its pieces cut at ",".
  bool LineBreaks() const { return fLineBreaks; }
  size_t Pieces() const { return fPieces; }
  void Add(std::string_view entry);
  // Adds key "=" caption.
  void Add(std::string_view key, std::string_view caption);
  int Count() const { return static_cast<int>(fSpans.size()); }
  // The length of every entry's key together, and of what Shown gives of every entry.
  size_t NamesLength() const { return fNamesLength; }
  size_t ShownLength() const { return fShownLength; }
  // The whole entry, its key and its caption; an index out of range raises std::out_of_range.
  std::string_view Entry(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    return {TextOf(span), span.length};
  }
  std::string_view NameOf(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    if (span.separator == span.length) return {};
    return {TextOf(span), span.separator};
  }
  std::string_view ValueOf(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    if (span.separator == span.length) return {};
    return {TextOf(span) + span.separator + 1, span.length - span.separator - 1};
  }
  // What a list shows of entry i: its caption, or the whole entry when it has no "=".
  std::string_view Shown(int i) const {
    const TSpan& span = fSpans.at(static_cast<size_t>(i));
    return span.separator == span.length ? Entry(i) : ValueOf(i);
  }

 private:
  // 12 bytes an entry: a start in fText, or (kCopied set) in fCopies.
  struct TSpan {
    uint32_t start;
    uint32_t length;
    uint32_t separator;  // the "=" from start, length when there is none
  };
  static constexpr uint32_t kCopied = uint32_t{1} << 31;
  const char* TextOf(const TSpan& span) const {
    return (span.start & kCopied ? fCopies.data() : fText.data()) + (span.start & ~kCopied);
  }
  // An entry of length bytes from start in fText, or (in kCopied) in fCopies.
  void AddSpan(uint32_t in, size_t start, size_t length, size_t separator);
  // Whether piece lies within the text.
  bool Holds(std::string_view piece) const;
  // The text SetText gave, never changed until the next: views into it stay valid while its
  // pieces (and copies) are added.
  std::string fText;
  bool fLineBreaks = false;
  size_t fPieces = 0;
  std::string fCopies;  // the entries that are not pieces of fText
  std::vector<TSpan> fSpans;
  size_t fNamesLength = 0;
  size_t fShownLength = 0;
};
