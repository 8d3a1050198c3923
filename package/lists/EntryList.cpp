// The entries of a list's VALUES in one text buffer.
#include "package/lists/EntryList.h"

#include <stdexcept>

#include "package/common/ParamStrings.h"

// Spans hold offsets into both buffers, so the three are emptied together.
void TEntryList::Clear() {
  fText.clear();
  fCopies.clear();
  fSpans.clear();
  fLineBreaks = false;
  fPieces = 0;
  fNamesLength = 0;
  fShownLength = 0;
}

// The values must not view this list's own text, which Clear empties before the copying starts.
void TEntryList::SetText(std::string_view values) {
  Clear();
  constexpr size_t kBlock = size_t{16} * 1024;  // read again while it is in the first-level cache
  fText.reserve(values.size());
  size_t commas = 0;
  for (size_t at = 0; at < values.size(); at += kBlock) {
    fText.append(values.substr(at, kBlock));
    // Before each append the text is exactly "at" bytes long, so this view covers just the block
    // added.
    const std::string_view block = std::string_view(fText).substr(at);
    commas += CountOf(block, ',');
    if (!fLineBreaks)
      fLineBreaks =
          block.find('\r') != std::string_view::npos || block.find('\n') != std::string_view::npos;
  }
  // "A=1,B=2" has one comma and gives 2; an empty text still gives 1.
  fPieces = commas + 1;  // line breaks may cut more, which then grow the spans
  fSpans.reserve(fPieces);
}

bool TEntryList::Holds(std::string_view piece) const {
  const auto begin = reinterpret_cast<uintptr_t>(fText.data());
  const auto at = reinterpret_cast<uintptr_t>(piece.data());
  // Addresses are compared as integers because the piece may lie in another buffer; subtracting
  // instead of adding keeps the sums from wrapping.
  return at >= begin && at - begin <= fText.size() && piece.size() <= fText.size() - (at - begin);
}

void TEntryList::AddSpan(uint32_t in, size_t start, size_t length, size_t separator) {
  // Checked before narrowing to 32 bits: the top bit of a start is the kCopied flag, so offsets
  // must stay below it.
  if (start + length >= kCopied)
    throw std::length_error("VALUES entries of " + std::to_string(start + length) + " bytes");
  const auto last = static_cast<uint32_t>(length);
  const uint32_t name = separator == std::string::npos ? last : static_cast<uint32_t>(separator);
  fSpans.push_back({in | static_cast<uint32_t>(start), last, name});
  // "K1=Name" has length 7 and separator 2: 2 is added to the names, 4 to the shown text.
  if (name != last) {
    fNamesLength += name;
    fShownLength += last - name - 1;
  } else {
    fShownLength += last;
  }
}

void TEntryList::Add(std::string_view entry) {
  const size_t separator = FindNear(entry, '=', 0);
  if (Holds(entry)) {
    AddSpan(0, static_cast<size_t>(entry.data() - fText.data()), entry.size(), separator);
    return;
  }
  // An offset, not a pointer, so it still holds when fCopies grows and reallocates.
  const size_t start = fCopies.size();
  fCopies += entry;
  AddSpan(kCopied, start, entry.size(), separator);
}

void TEntryList::Add(std::string_view key, std::string_view caption) {
  // Key and caption standing in the text on either side of a "=": that piece is the entry.
  if (Holds(key) && Holds(caption)) {
    // For "A=Name" end is 1 and the caption starts at 2, so no copy is made; "A = Name" with both
    // sides trimmed has a space at end and is copied.
    const size_t end = static_cast<size_t>(key.data() - fText.data()) + key.size();
    if (end < fText.size() && fText[end] == '=' && caption.data() == fText.data() + end + 1)
      return Add(std::string_view(key.data(), key.size() + 1 + caption.size()));
  }
  const size_t start = fCopies.size();
  fCopies.append(key).append(1, '=').append(caption);
  // A key that itself holds "=" is cut at its first one, as the one-argument Add would.
  const size_t separator = key.find('=');
  AddSpan(kCopied, start, key.size() + 1 + caption.size(),
          separator == std::string_view::npos ? key.size() : separator);
}
