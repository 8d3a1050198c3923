// String lists: TStrings with its texts, names and values, TStringList and the hashed list.
#include "platform/rtl/StringList.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Implements string lists in three layers. TStrings builds searching, name and value access, text
// conversion and copying on a few basic operations such as Get, Delete and InsertObject.
// TStringList stores each text with an object pointer and adds sorting, duplicate rules and
// ownership of the objects. THashedStringList answers look-ups from hash maps that it rebuilds on
// demand. Changes are framed by Changing and Changed, and an update count holds back their events,
// so that a group of changes is reported once before and once after.
const char* const kLineBreak = "\r\n";

// Unless strict, blanks and control characters force quotes too, because SplitDelimited would end
// an unquoted item at them.
bool NeedsQuotes(const std::string& item, char delimiter, char quote, bool strict) {
  return std::any_of(item.begin(), item.end(), [&](char c) {
    return c == delimiter || c == quote || (!strict && static_cast<unsigned char>(c) <= ' ');
  });
}

}  // namespace

// ---------------------------------------------------------------- TStrings

void TStrings::RaiseIndexError(int index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Runs step as one update and closes it after an exception as well; otherwise the count would stay
// above zero and the change events would stay silent for good.
void TStrings::Updating(const std::function<void()>& step) {
  BeginUpdate();
  try {
    step();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Put(int index, const std::string& text) {
  const std::string copy = text;  // text may be the entry that Delete removes
  Updating([&] {
    // Fetched before Delete, so that the object goes back in with the new text.
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, copy, object);
  });
}

TObject* TStrings::GetObject(int) const {
  return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

void TStrings::Insert(int index, const std::string& text) {
  InsertObject(index, text, nullptr);
}

// The default insertion goes through Insert; a list kind overriding neither would recurse.
void TStrings::InsertObject(int index, const std::string& text, TObject* object) {
  if (fInsertFallback) throw EStringListError("This kind of list supports no insertion");
  fInsertFallback = true;
  try {
    Insert(index, text);
  } catch (...) {
    // Without this reset, one failed insertion would make every later one look like a recursion.
    fInsertFallback = false;
    throw;
  }
  fInsertFallback = false;
  PutObject(index, object);
}

void TStrings::Exchange(int index1, int index2) {
  Updating([&] {
    // Both texts are copies, because the first Put changes an entry that a reference could still
    // point to.
    const std::string text1 = Get(index1);
    const std::string text2 = Get(index2);
    TObject* object1 = GetObject(index1);
    TObject* object2 = GetObject(index2);
    Put(index1, text2);
    PutObject(index1, object2);
    Put(index2, text1);
    PutObject(index2, object1);
  });
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  Updating([&] {
    const std::string text = Get(curIndex);
    TObject* object = GetObject(curIndex);
    PutObject(curIndex, nullptr);  // so that an owning list does not free it on Delete
    Delete(curIndex);
    // newIndex counts in the list after the removal: moving 0 to 2 in A, B, C gives B, C, A.
    InsertObject(newIndex, text, object);
  });
}

int TStrings::Add(const std::string& text) {
  return AddObject(text, nullptr);
}

int TStrings::AddObject(const std::string& text, TObject* object) {
  const int index = Count();
  InsertObject(index, text, object);
  return index;
}

// Two owning lists holding the same object would both delete it, so such a copy is refused; if
// either list does not own its objects, sharing is allowed. Callers check before they touch any
// entry, so a refused copy leaves the entries as they were.
void TStrings::CheckCanShareObjects(const TStrings& source) const {
  if (!OwnsItemObjects() || !source.OwnsItemObjects()) return;
  for (int i = 0; i < source.Count(); ++i) {
    if (source.GetObject(i) != nullptr) {
      throw EStringListError("Cannot copy entry " + std::to_string(i) +
                             " with its object: both lists own their objects");
    }
  }
}

void TStrings::AddStrings(const TStrings& source) {
  CheckCanShareObjects(source);
  // Fixed before the loop: when a list is added to itself, Count() grows with every entry and the
  // loop would not end.
  const int count = source.Count();
  Updating([&] {
    for (int i = 0; i < count; ++i) {
      // A copy: source may be this list, whose storage AddObject can move.
      // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
      const std::string text = source.Get(i);
      AddObject(text, source.GetObject(i));
    }
  });
}

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  CheckCanShareObjects(source);
  Updating([&] {
    Clear();
    AddStrings(source);
  });
  fDelimiter = source.fDelimiter;
  fQuoteChar = source.fQuoteChar;
  fStrictDelimiter = source.fStrictDelimiter;
  fNameValueSeparator = source.fNameValueSeparator;
}

int TStrings::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(Get(i), text) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& entry = Get(i);
    const size_t separator = entry.find(fNameValueSeparator);
    // An entry without the separator has no name and cannot match, not even when an empty name is
    // sought.
    if (separator != std::string::npos &&
        CompareStrings(std::string_view(entry).substr(0, separator), name) == 0) {
      return i;
    }
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

std::string TStrings::Names(int index) const {
  return std::string(NameOf(index));
}

std::string TStrings::ValueFromIndex(int index) const {
  return std::string(ValueOf(index));
}

// Only the first separator splits: with "=", the entry "a=b=c" has the name "a" and the value
// "b=c". The view points into the entry and holds only until the list changes, whereas Names and
// ValueFromIndex return copies.
std::string_view TStrings::NameOf(int index) const {
  const std::string& entry = Get(index);
  const size_t separator = entry.find(fNameValueSeparator);
  return separator == std::string::npos ? std::string_view()
                                        : std::string_view(entry).substr(0, separator);
}

std::string_view TStrings::ValueOf(int index) const {
  const std::string& entry = Get(index);
  const size_t separator = entry.find(fNameValueSeparator);
  return separator == std::string::npos ? std::string_view()
                                        : std::string_view(entry).substr(separator + 1);
}

std::string TStrings::Values(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
  const int index = IndexOfName(name);
  // An empty value removes the first entry of that name, and does nothing if there is none. An
  // entry with a name but no value therefore cannot be made this way.
  if (value.empty()) {
    if (index >= 0) Delete(index);
  } else if (index < 0) {
    Add(name + fNameValueSeparator + value);
  } else {
    Put(index, name + fNameValueSeparator + value);
  }
}

std::string TStrings::Text() const {
  std::string result;
  for (int i = 0; i < Count(); ++i) result.append(Get(i)).append(kLineBreak);
  return result;
}

void TStrings::SetText(const std::string& text) {
  Updating([&] {
    Clear();
    size_t pos = 0;
    while (pos < text.size()) {
      // Stops at either character, so CR, LF and the pair each count as one break. The text a, CR
      // LF, b, LF, LF, c gives "a", "b", an empty entry and "c". A break at the very end adds no
      // entry, which matches the closing break that Text() writes.
      const size_t end = std::min(text.find_first_of(kLineBreak, pos), text.size());
      Add(text.substr(pos, end - pos));
      pos = end;
      if (pos < text.size() && text[pos] == '\r') ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
  });
}

std::string TStrings::JoinDelimited(char delimiter, char quote, bool strict) const {
  // A single empty entry is written as a pair of quotes; as empty text it would read back as a
  // list without entries.
  if (Count() == 1 && Get(0).empty()) return std::string(2, quote);
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    const std::string& item = Get(i);
    if (i > 0) result += delimiter;
    result += NeedsQuotes(item, delimiter, quote, strict) ? AnsiQuotedStr(item, quote) : item;
  }
  return result;
}

void TStrings::SplitDelimited(const std::string& text, char delimiter, char quote, bool strict) {
  const size_t size = text.size();
  size_t pos = 0;
  const auto isBlank = [&](size_t i) {
    return !strict && static_cast<unsigned char>(text[i]) <= ' ';
  };
  const auto skipBlanks = [&] {
    while (pos < size && isBlank(pos)) ++pos;
  };
  Updating([&] {
    Clear();
    skipBlanks();
    while (pos < size) {
      std::string item;
      if (text[pos] == quote) {
        item = AnsiExtractQuotedStr(text, pos, quote);
      } else {
        // Unless strict, a blank ends an unquoted item just as the delimiter does: as comma text,
        // "a b,c" gives "a", "b" and "c".
        const size_t start = pos;
        while (pos < size && text[pos] != delimiter && !isBlank(pos)) ++pos;
        item = text.substr(start, pos - start);
      }
      Add(item);
      skipBlanks();
      if (pos < size && text[pos] == delimiter) {
        // A delimiter as the last character is followed by one more, empty item that the loop
        // would not reach: "a," gives "a" and an empty entry.
        if (pos + 1 == size) Add("");
        ++pos;
        skipBlanks();
      }
    }
  });
}

std::string TStrings::CommaText() const {
  return JoinDelimited(',', '"', false);
}

void TStrings::SetCommaText(const std::string& text) {
  SplitDelimited(text, ',', '"', false);
}

std::string TStrings::DelimitedText() const {
  return JoinDelimited(fDelimiter, fQuoteChar, fStrictDelimiter);
}

void TStrings::SetDelimitedText(const std::string& text) {
  SplitDelimited(text, fDelimiter, fQuoteChar, fStrictDelimiter);
}

void TStrings::BeginUpdate() {
  // Only the outermost call reports. It does so before the count rises, because TStringList raises
  // its events only at a count of zero; EndUpdate lowers the count first for the same reason.
  if (fUpdateCount == 0) SetUpdateState(true);
  ++fUpdateCount;
}

void TStrings::EndUpdate() {
  if (fUpdateCount == 0) throw EStringListError("EndUpdate without BeginUpdate");
  if (--fUpdateCount == 0) SetUpdateState(false);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> result;
  result.reserve(Count());
  for (int i = 0; i < Count(); ++i) result.push_back(Get(i));
  return result;
}

void TStrings::SetUpdateState(bool) {}

// The comparison behind IndexOf and IndexOfName, which ignores case here; TStringList has its own,
// which can be told to respect it.
int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
  return CompareText(a, b);
}

// ---------------------------------------------------------------- TStringList

TStringList::~TStringList() {
  // The handlers go first, so that no event comes out of a half-destroyed list even if an object's
  // destructor touches it.
  OnChange = nullptr;
  OnChanging = nullptr;
  FreeObjects(fItems);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseIndexError(index);
}

void TStringList::CheckUnsorted() const {
  if (fSorted) throw EStringListError("Operation not allowed on sorted list");
}

void TStringList::FreeObjects(std::vector<Item>& items) const {
  if (!fOwnsObjects) return;
  for (Item& item : items) {
    delete item.object;
    item.object = nullptr;
  }
}

const std::string& TStringList::Get(int index) const {
  CheckIndex(index);
  return fItems[index].text;
}

void TStringList::Put(int index, const std::string& text) {
  // A new text could break the order that Find relies on. SetValue also ends here for a name that
  // exists, so on a sorted list it can add or remove a name but not change its value.
  CheckUnsorted();
  CheckIndex(index);
  Changing();
  fItems[index].text = text;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return fItems[index].object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  // The object that stood here is not freed, even by an owning list. TStrings::Move depends on
  // this when it clears the pointer ahead of Delete.
  fItems[index].object = object;
  Changed();
}

void TStringList::InsertObject(int index, const std::string& text, TObject* object) {
  // A sorted list chooses the position itself, so entries reach it through AddObject or Add
  // instead.
  CheckUnsorted();
  if (index < 0 || index > Count()) RaiseIndexError(index);
  Changing();
  fItems.insert(fItems.begin() + index, Item{text, object});
  Changed();
}

// A sorted list puts the entry in its place. An entry that dupIgnore drops is not stored; when
// the list owns its objects, the object handed over with it is freed.
int TStringList::AddObject(const std::string& text, TObject* object) {
  return AddItem(text, object);
}

int TStringList::Add(std::string&& text) {
  return AddItem(std::move(text), nullptr);
}

int TStringList::AddItem(std::string text, TObject* object) {
  int index = Count();
  // In a sorted list Find sets index to the place where text belongs, found or not. An unsorted
  // list skips the call and keeps Count(), which appends.
  if (fSorted && Find(text, index)) {
    if (fDuplicates == TDuplicates::dupIgnore) {
      // The stored entry may already hold this very object; deleting it then would leave the entry
      // with a dangling pointer.
      if (fOwnsObjects && object != fItems[index].object) delete object;
      return index;
    }
    if (fDuplicates == TDuplicates::dupError) {
      // Thrown before anything changes: the list stays as it was and the object is still the
      // caller's to free.
      throw EStringListError("String list does not allow duplicates ('" + text + "')");
    }
  }
  Changing();
  fItems.insert(fItems.begin() + index, Item{std::move(text), object});
  Changed();
  return index;
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  // The entry is erased before its object is deleted, so that a destructor looking at the list
  // does not come across the dying object.
  TObject* object = fItems[index].object;
  fItems.erase(fItems.begin() + index);
  if (fOwnsObjects) delete object;
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events of its own.
  if (fItems.empty()) return;
  Changing();
  // The swap empties the list before the first object is deleted, so destructors see a list that
  // is already cleared.
  std::vector<Item> items;
  items.swap(fItems);
  FreeObjects(items);
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckUnsorted();
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(fItems[index1], fItems[index2]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  CheckUnsorted();
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  Changing();
  Item item = std::move(fItems[curIndex]);
  fItems.erase(fItems.begin() + curIndex);
  fItems.insert(fItems.begin() + newIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(const std::string& text) const {
  if (!fSorted) return TStrings::IndexOf(text);
  int index = 0;
  return Find(text, index) ? index : -1;
}

void TStringList::Assign(const TStrings& source) {
  if (&source == this) return;
  const auto* list = dynamic_cast<const TStringList*>(&source);
  if (list) {
    fDuplicates = list->fDuplicates;
    // The order of the source's entries holds only under its own case rule, so the rule must come
    // along with fSorted.
    fCaseSensitive = list->fCaseSensitive;
  }
  // The entries are copied in the source's order, which is already sorted when it is.
  fSorted = false;
  TStrings::Assign(source);
  // The flag is set directly, as SetSorted would sort again. A source that is not a TStringList
  // leaves this list unsorted, since nothing tells whether its entries are in order.
  if (list) fSorted = list->fSorted;
}

// A binary search that needs the entries in CompareStrings order. When text is absent, index ends
// at the place to insert it: seeking B in A, C, D first lowers high to 0 and then raises low to 1,
// the result. With dupAccept a hit does not stop the search, which goes on to the left and ends at
// the first equal entry.
bool TStringList::Find(const std::string& text, int& index) const {
  bool found = false;
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int c = CompareStrings(fItems[middle].text, text);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // high is already middle - 1, so this ends the loop with index at the hit.
        if (fDuplicates != TDuplicates::dupAccept) low = middle;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  if (Count() < 2) return;
  Changing();
  // The stable sort keeps entries that compare equal, such as "a" and "A" when case is ignored, in
  // the order they had.
  std::stable_sort(fItems.begin(), fItems.end(), [this](const Item& a, const Item& b) {
    return CompareStrings(a.text, b.text) < 0;
  });
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == fSorted) return;
  // The entries are put in order before the flag is set, so the list does not claim an order it
  // lacks.
  if (value) Sort();
  fSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == fCaseSensitive) return;
  fCaseSensitive = value;
  // The new rule can change the order, and Find would miss entries in a list sorted by the old
  // one.
  if (fSorted) Sort();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
  } else {
    Changed();
  }
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return fCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// ---------------------------------------------------------------- THashedStringList

std::string THashedStringList::Key(std::string_view text) const {
  // Entries and sought texts both pass through here, so when case is ignored, texts that differ
  // only in case get the same key.
  return CaseSensitive() ? std::string(text) : AnsiUpperCase(text);
}

void THashedStringList::Refresh(Index& index, bool byName) const {
  // The case rule and the separator are compared as well because they can change without an
  // invalidation: SetCaseSensitive on an unsorted list calls neither Changing nor Changed.
  if (index.valid && index.caseSensitive == CaseSensitive() &&
      index.separator == NameValueSeparator()) {
    return;
  }
  index.positions.clear();
  index.positions.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    const std::string& entry = Get(i);
    if (!byName) {
      // emplace leaves an existing key alone, so a repeated text keeps its lowest position, the
      // one a search from the front would return.
      index.positions.emplace(Key(entry), i);
      continue;
    }
    const size_t separator = entry.find(NameValueSeparator());
    if (separator != std::string::npos)
      index.positions.emplace(Key(std::string_view(entry).substr(0, separator)), i);
  }
  // Marked valid only after the filling, so an index whose filling threw is built anew at the next
  // look-up.
  index.valid = true;
  index.caseSensitive = CaseSensitive();
  index.separator = NameValueSeparator();
}

int THashedStringList::IndexOf(const std::string& text) const {
  // The first look-up after a change pays for a pass over the whole list; those after it cost one
  // hash search.
  Refresh(fValueIndex, false);
  const auto found = fValueIndex.positions.find(Key(text));
  return found == fValueIndex.positions.end() ? -1 : found->second;
}

int THashedStringList::IndexOfName(const std::string& name) const {
  Refresh(fNameIndex, true);
  const auto found = fNameIndex.positions.find(Key(name));
  return found == fNameIndex.positions.end() ? -1 : found->second;
}

void THashedStringList::Invalidate() {
  // Only the flags fall here, which keeps a long run of changes cheap; the old positions stay
  // until Refresh clears them.
  fValueIndex.valid = false;
  fNameIndex.valid = false;
}

// Dropped on both sides of a change, so that a look-up made while the change runs (an object's
// destructor, an event handler) sees the entries as they are.
void THashedStringList::Changing() {
  Invalidate();
  TStringList::Changing();
}

void THashedStringList::Changed() {
  Invalidate();
  TStringList::Changed();
}
