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

void TEntryList::AddSpan(size_t start, size_t separator) {
  const size_t length = fText.size() - start;
  if (length >= std::numeric_limits<uint32_t>::max())
    throw std::length_error("a VALUES entry of " + std::to_string(length) + " bytes");
  const auto last = static_cast<uint32_t>(length);
  fSpans.push_back(
      {start, last, separator == std::string::npos ? last : static_cast<uint32_t>(separator)});
}

void TEntryList::Add(std::string_view entry) {
  const size_t start = fText.size();
  fText.append(entry);
  AddSpan(start, FindNear(entry, '=', 0));
}

void TEntryList::Add(std::string_view key, std::string_view caption) {
  const size_t start = fText.size();
  fText.append(key).append(1, '=').append(caption);
  AddSpan(start, key.find('=') == std::string_view::npos ? key.size() : key.find('='));
}
