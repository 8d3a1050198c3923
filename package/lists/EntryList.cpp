// The entries of a list's VALUES in one text buffer.
#include "package/lists/EntryList.h"

#include <limits>
#include <stdexcept>

#include "package/common/ParamStrings.h"

void TEntryList::Clear() {
  fText.clear();
  fSpans.clear();
}

// The entries take no more than the text and a "=" per entry, at most one per byte and one
// more; room never written to is never touched.
void TEntryList::ReserveFor(std::string_view values) {
  fText.reserve(fText.size() + 2 * values.size() + 1);
}

void TEntryList::SetText(std::string_view values) {
  Clear();
  ReserveFor(values);
  Append(values);
}

bool TEntryList::Holds(std::string_view piece) const {
  const auto begin = reinterpret_cast<uintptr_t>(fText.data());
  const auto at = reinterpret_cast<uintptr_t>(piece.data());
  return at >= begin && at - begin <= fText.size() && piece.size() <= fText.size() - (at - begin);
}

void TEntryList::AddSpan(size_t start, size_t length, size_t separator) {
  if (length >= std::numeric_limits<uint32_t>::max())
    throw std::length_error("a VALUES entry of " + std::to_string(length) + " bytes");
  const auto last = static_cast<uint32_t>(length);
  fSpans.push_back(
      {start, last, separator == std::string::npos ? last : static_cast<uint32_t>(separator)});
}

void TEntryList::Add(std::string_view entry) {
  const size_t separator = FindNear(entry, '=', 0);
  if (Holds(entry)) {
    AddSpan(static_cast<size_t>(entry.data() - fText.data()), entry.size(), separator);
    return;
  }
  const size_t start = fText.size();
  Append(entry);
  AddSpan(start, entry.size(), separator);
}

void TEntryList::Add(std::string_view key, std::string_view caption) {
  // Key and caption standing in the text on either side of a "=": that piece is the entry.
  if (Holds(key) && Holds(caption)) {
    const size_t end = static_cast<size_t>(key.data() - fText.data()) + key.size();
    if (end < fText.size() && fText[end] == '=' && caption.data() == fText.data() + end + 1)
      return Add(std::string_view(key.data(), key.size() + 1 + caption.size()));
  }
  const size_t start = fText.size();
  Append(key);
  fText.push_back('=');
  Append(caption);
  const size_t separator = key.find('=');
  AddSpan(start, key.size() + 1 + caption.size(),
          separator == std::string_view::npos ? key.size() : separator);
}
