// The list editors' shared pieces: key sets, the line index, the one-pass reorder, the long-line
// hint and the ordered lists' buttons, drag start and height.
#include "package/lists/ListSupport.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/CustomFieldEditor.h"
#include "package/lists/EntryList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

// Tests keys against a comma-separated text and moves an ordered list's lines to the places a
// value's pieces name. AddLine numbers the lines while loading, and the index then answers by line
// number, building its key, caption and entry tables when first asked. A TLinePlacement borrows
// those tables and the index's working arrays, notes each placing as a stamp, and in Finish turns
// the stamps into one permutation for the list, then records the new order in the index.
// LinesVersion ties the remembered order to the list, so a list changed elsewhere is read again.
// The remaining functions serve hints, buttons, dragging and sizes.
TKeySet::TKeySet(std::string_view text) {
  // Slots for every piece at most half full: the probes of an absent key end within a line.
  const size_t pieces = CountOf(text, ',') + 1;
  // A text with 20 commas has 21 pieces, needs 42 slots and gets 64; up to 8 pieces fit in the
  // smallest table.
  size_t slots = 16;
  while (slots < 2 * pieces) slots *= 2;
  fWords.assign(slots, 0);
  // WordSlot takes the top bits of a product: 64 slots need 6 bits, hence a shift of 58.
  fWordShift = 64 - std::countr_zero(slots);
  for (size_t start = 0;;) {
    const size_t comma = FindNear(text, ',', start);
    const std::string_view key = text.substr(start, comma - start);
    // Add comes first so that fCount already includes this key. fFew thus receives the first four
    // different keys and no repeats; from the fifth on, Contains reads the tables instead.
    if (Add(key) && fCount <= kFewKeys) fFew.push_back(key);
    // Tested after the piece is added, so an empty text holds one empty key and "a," holds "a" and
    // the empty key.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

bool TKeySet::Add(std::string_view key) {
  if (key.size() > kShortKey) {
    const int known = fLong.Count();
    // A new text gets the count before it as its number; a lower number means that the key was
    // already there.
    if (fLong.Add(key) != known) return false;
  } else {
    const uint64_t word = ShortWord(key);
    size_t slot = WordSlot(word);
    // The probe wraps round by the mask and ends because at least half the slots stay 0, a value
    // ShortWord never gives.
    for (; fWords[slot] != 0; slot = (slot + 1) & (fWords.size() - 1))
      if (fWords[slot] == word) return false;
    fWords[slot] = word;
  }
  ++fCount;
  return true;
}

int LongerLength(int longest, std::string_view text) {
  // A negative longest counts as 0 here; cast directly, it would become a huge size and no text
  // would ever be measured.
  if (text.size() <= static_cast<size_t>(std::max(longest, 0))) return longest;
  bool valid = false;
  return std::max(longest, Utf8Length(text, valid));
}

// The view points into value or into buffer, so both must stay alive and unchanged while it is
// used.
std::string_view ValueText(const Variant& value, std::string& buffer) {
  if (value.Type() == TVarType::String) return value.StringRef();
  buffer = VarToStr(value);
  return buffer;
}

// This also drops the entries pointer and the placing arrays; SetEntries is needed again before
// EntryCaption can find anything.
void TLineIndex::Clear() {
  *this = TLineIndex();
}

void TLineIndex::SetEntries(const TEntryList* entries) {
  fEntries = entries;
  fEntriesBuilt = false;
}

// The line gets the count before it is added as its number. Keys "ab" and "c" leave fKeyText as
// "abc" and fKeyStarts as 0, 2, 3, so each key's end is the next one's start.
void TLineIndex::AddLine(TCheckItemObject* line, std::string_view key) {
  line->Number = LineCount();
  fKeyText += key;
  fKeyStarts.push_back(fKeyText.size());
  // Appending may move fKeyText, which leaves the views in fKeyIdOfText dangling; they must be
  // rebuilt before the next look-up.
  fKeysBuilt = fCaptionsBuilt = fOrderKnown = false;
}

const std::vector<int>& TLineIndex::Order(const TCustomListBox& list) const {
  if (fOrderKnown && fOrderVersion == list.LinesVersion()) return fOrder;
  const int count = list.Count();
  if (count != LineCount())
    throw Exception(list.Name() + ": the list holds " + std::to_string(count) +
                    " lines, its index " + std::to_string(LineCount()));
  fOrder.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Every line's object must be a TCheckItemObject, as the cast does not check it.
    const int line = static_cast<const TCheckItemObject*>(list.ItemObject(i))->Number;
    if (line < 0 || line >= count)
      throw Exception(list.Name() + ": line " + std::to_string(i) + " is not a line of its index");
    fOrder[static_cast<size_t>(i)] = line;
  }
  // Noted only after the whole list was read, so an exception halfway does not make a partly
  // filled order count as known.
  fOrderVersion = list.LinesVersion();
  fOrderKnown = true;
  return fOrder;
}

// Call this after the list was reordered: it records the list's present version and does not
// compare the order with the lines. The previous order's storage is kept for the next Finish.
void TLineIndex::SetOrder(const TCustomListBox& list, std::vector<int> order) {
  fSpareOrder = std::exchange(fOrder, std::move(order));
  fOrderVersion = list.LinesVersion();
  fOrderKnown = true;
}

void TTextIds::Clear() {
  fSlots.clear();
  fTexts.clear();
}

void TTextIds::Reserve(size_t count) {
  size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  // The table only grows here. Reserving 10 texts gives 32 slots, and adding those 10 then causes
  // no rehash.
  if (slots > fSlots.size()) Rehash(slots);
  fTexts.reserve(count);
}

// Keys are short: eight bytes at a time, the last up to eight read as two overlapping words (or
// three bytes), each mixed in by a multiply.
uint32_t TTextIds::Hash(std::string_view text) {
  constexpr uint64_t kMix = 0xFF51AFD7ED558CCDu;
  const char* in = text.data();
  size_t n = text.size();
  // The length is part of the hash because the tail reads overlap: "a", "aa" and "aaa" all give
  // the same three bytes below.
  uint64_t hash = n * 0x9E3779B97F4A7C15u;
  // Stops at 8 or fewer bytes rather than below 8, so a text that is not empty always leaves a
  // tail of 1 to 8 bytes.
  for (; n > 8; n -= 8, in += 8) {
    uint64_t word = 0;
    std::memcpy(&word, in, 8);
    hash = (hash ^ word) * kMix;
    hash ^= hash >> 32;
  }
  uint64_t last = 0;
  if (n >= 4) {
    uint32_t head = 0;
    uint32_t tail = 0;
    std::memcpy(&head, in, 4);
    // For 5 bytes, head covers bytes 0 to 3 and tail bytes 1 to 4; no read passes the end of the
    // text.
    std::memcpy(&tail, in + n - 4, 4);
    last = (uint64_t{head} << 32) | tail;
  } else if (n > 0) {
    const auto byte = [in](size_t i) { return uint64_t{static_cast<unsigned char>(in[i])}; };
    last = (byte(0) << 16) | (byte(n / 2) << 8) | byte(n - 1);
  }
  hash = (hash ^ last) * kMix;
  // A multiply carries only upwards, so the high half is folded into the low bits, from which
  // Start picks the slot.
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// Needs a table with at least one empty slot, or the probe would not end. Add grows the table
// first and Find turns away an empty one.
size_t TTextIds::SlotOf(std::string_view text, uint32_t hash) const {
  const size_t mask = fSlots.size() - 1;
  for (size_t slot = Start(hash);; slot = (slot + 1) & mask) {
    const TSlot& probe = fSlots[slot];
    // Comparing the stored hash first avoids reading the text of most slots that hold another key.
    if (probe.id < 0 ||
        (probe.hash == hash && SameKey(fTexts[static_cast<size_t>(probe.id)], text)))
      return slot;
  }
}

// Numbers and hashes are carried over, so no text is hashed again. The slot count must be a power
// of two and exceed the number of texts.
void TTextIds::Rehash(size_t slots) {
  std::vector<TSlot> old = std::exchange(fSlots, std::vector<TSlot>(slots));
  for (const TSlot& slot : old)
    if (slot.id >= 0) fSlots[SlotOf(fTexts[static_cast<size_t>(slot.id)], slot.hash)] = slot;
}

int TTextIds::Add(std::string_view text) {
  // Growing comes before the slot is looked up, since Rehash replaces fSlots and would invalidate
  // the reference. With 8 texts in 16 slots, the next call needs 18 and doubles the table to 32.
  if (2 * (fTexts.size() + 1) > fSlots.size()) Rehash(std::max<size_t>(16, 2 * fSlots.size()));
  const uint32_t hash = Hash(text);
  TSlot& slot = fSlots[SlotOf(text, hash)];
  if (slot.id < 0) {
    // Count() is read before the text is pushed, so the number is the text's index in fTexts.
    slot = {hash, Count()};
    fTexts.push_back(text);
  }
  return slot.id;
}

int TTextIds::Find(std::string_view text) const {
  if (fSlots.empty()) return -1;
  return fSlots[SlotOf(text, Hash(text))].id;
}

void TLineIndex::BuildKeys() {
  const auto count = static_cast<size_t>(LineCount());
  fKeyIdOfText.Clear();
  fKeyIdOfText.Reserve(count);
  fKeyIds.resize(count);
  fLineOfKey.clear();
  for (size_t i = 0; i < count; ++i) {
    fKeyIds[i] = fKeyIdOfText.Add(Key(static_cast<int>(i)));
    // A number equal to the count of keys seen so far was just handed out, so this is the first
    // line with that key.
    if (fKeyIds[i] == static_cast<int>(fLineOfKey.size()))
      fLineOfKey.push_back(static_cast<int>(i));
  }
  std::vector<int> lines(static_cast<size_t>(fKeyIdOfText.Count()), 0);
  for (const int id : fKeyIds) ++lines[static_cast<size_t>(id)];
  fOwnKeys.resize(count);
  for (size_t i = 0; i < count; ++i) fOwnKeys[i] = lines[static_cast<size_t>(fKeyIds[i])] == 1;
  // The keys several lines carry numbered apart, so that grouping lines by key costs what those
  // lines do, not what the list does; lines receives each key's group.
  fKeyGroups.assign(count, -1);
  fSharedLines.clear();
  fSharedKeyCount = 0;
  std::fill(lines.begin(), lines.end(), -1);
  for (size_t i = 0; i < count; ++i) {
    if (fOwnKeys[i]) continue;
    int& group = lines[static_cast<size_t>(fKeyIds[i])];
    if (group < 0) group = fSharedKeyCount++;
    fKeyGroups[i] = group;
    fSharedLines.push_back(static_cast<int>(i));
  }
  fKeysBuilt = true;
}

const std::vector<int>& TLineIndex::KeyGroups() {
  if (!fKeysBuilt) BuildKeys();
  return fKeyGroups;
}

int TLineIndex::SharedKeyCount() {
  if (!fKeysBuilt) BuildKeys();
  return fSharedKeyCount;
}

const std::vector<int>& TLineIndex::SharedLines() {
  if (!fKeysBuilt) BuildKeys();
  return fSharedLines;
}

// Goes through the key's first line, as groups are stored by line. An id outside 0 to KeyCount() -
// 1 raises std::out_of_range.
int TLineIndex::KeyGroup(int id) {
  if (!fKeysBuilt) BuildKeys();
  return fKeyGroups[static_cast<size_t>(fLineOfKey.at(static_cast<size_t>(id)))];
}

const std::vector<char>& TLineIndex::OwnKeys() {
  if (!fKeysBuilt) BuildKeys();
  return fOwnKeys;
}

int TLineIndex::KeyId(std::string_view key) {
  if (!fKeysBuilt) BuildKeys();
  return fKeyIdOfText.Find(key);
}

const std::vector<int>& TLineIndex::KeyIds() {
  if (!fKeysBuilt) BuildKeys();
  return fKeyIds;
}

int TLineIndex::KeyCount() {
  if (!fKeysBuilt) BuildKeys();
  return fKeyIdOfText.Count();
}

int TLineIndex::OwnLine(int id) {
  if (!fKeysBuilt) BuildKeys();
  const int line = fLineOfKey.at(static_cast<size_t>(id));
  // fLineOfKey holds the first of possibly several lines, so it is the answer only when no other
  // line shares the key.
  return fOwnKeys[static_cast<size_t>(line)] ? line : -1;
}

// Numbers are stored by line number, so they survive a reorder; only adding a line or clearing the
// index makes them stale.
int TLineIndex::CaptionId(const TCustomListBox& list, std::string_view caption) {
  if (!fCaptionsBuilt) {
    fCaptionIdOfText.clear();
    fCaptionIds.assign(static_cast<size_t>(LineCount()), -1);
    for (int i = 0; i < list.Count(); ++i) {
      // try_emplace uses this number only for a new caption; lines whose captions differ only in
      // letter case share the first one's.
      const int id = static_cast<int>(fCaptionIdOfText.size());
      const int line = static_cast<const TCheckItemObject*>(list.ItemObject(i))->Number;
      fCaptionIds.at(static_cast<size_t>(line)) =
          fCaptionIdOfText.try_emplace(AnsiUpperCase(list.ItemText(i)), id).first->second;
    }
    fCaptionsBuilt = true;
  }
  auto it = fCaptionIdOfText.find(AnsiUpperCase(caption));
  return it == fCaptionIdOfText.end() ? -1 : it->second;
}

// emplace keeps the first entry among equal keys. An entry with an empty caption gives an empty
// view, which differs from no entry at all.
std::optional<std::string_view> TLineIndex::EntryCaption(std::string_view key) {
  if (!fEntriesBuilt) {
    fEntryCaptionOfKey.clear();
    for (int i = 0; fEntries && i < fEntries->Count(); ++i)
      fEntryCaptionOfKey.emplace(AnsiUpperCase(fEntries->NameOf(i)), fEntries->ValueOf(i));
    fEntriesBuilt = true;
  }
  auto it = fEntryCaptionOfKey.find(AnsiUpperCase(key));
  if (it == fEntryCaptionOfKey.end()) return std::nullopt;
  return it->second;
}

// Holds references into the index, so no line may be added while placing, and two placements must
// not work on one index at once, as they would share its arrays.
TLinePlacement::TLinePlacement(TCustomListBox& list, TLineIndex& index)
    : fList(list),
      fIndex(index),
      fKeyOf(index.KeyIds()),
      fKeyGroupOf(index.KeyGroups()),
      fOrder(index.Order(list)),
      fCount(list.Count()),
      fStartIndex(index.fRoom.startIndex),
      fStamp(index.fRoom.stamp),
      fPlacings(index.fRoom.placings),
      fOwnKey(index.OwnKeys()) {}

// Until now the placed lines were just those before the next position. They get the stamps they
// would have had, so that later steps see one uniform history.
void TLinePlacement::Start() {
  fAt.started = true;
  const auto count = static_cast<size_t>(fCount);
  fStartIndex.resize(count);
  // The inverse of fOrder: a line at index 3 gets 3 under its own number.
  for (int i = 0; i < fCount; ++i) fStartIndex[static_cast<size_t>(fOrder[i])] = i;
  fStamp.assign(count, -1);
  fPlacings.resize(2 * count);
  // The lines before the next position stand where they stood, placed in their order.
  for (; fAt.placingCount < fAt.position; ++fAt.placingCount) {
    const int line = fOrder[static_cast<size_t>(fAt.placingCount)];
    fStamp[static_cast<size_t>(line)] = fAt.placingCount;
    fPlacings[static_cast<size_t>(fAt.placingCount)] = line;
  }
  fAt.nextUnplaced = static_cast<size_t>(fAt.position);
  // The next guess then tries the next position first and the place two before it second.
  if (fAt.position > 0) fAt.guess.Found(fAt.position - 1);
}

// A standing line with a shared key may be taken in place only if no line before it has that key.
// With lines a, b, a and pieces a, b, a, the last piece names the first a again, giving b, a, a
// with the first line now last.
bool TLinePlacement::FirstStandingOfKey(int line) {
  if (fKeyStanding.empty()) fKeyStanding.assign(static_cast<size_t>(fIndex.KeyCount()), 0);
  char& standing = fKeyStanding[static_cast<size_t>(fKeyOf[static_cast<size_t>(line)])];
  if (standing) return false;
  standing = 1;
  return true;
}

// A counting sort that keeps the given order within each group. The id of each given line must lie
// between 0 and count - 1, so lines with id -1 must be left out.
void TLinePlacement::Group(TGroups& groups, int count, const std::vector<int>& idOf,
                           const std::vector<int>& lines) {
  const auto size = static_cast<size_t>(count);
  groups.start.assign(size, 0);
  groups.head.assign(size, -1);
  groups.tail.assign(size, -1);
  for (const int line : lines) ++groups.start[static_cast<size_t>(idOf[static_cast<size_t>(line)])];
  int offset = 0;
  // Turns counts into offsets: 2, 1, 3 becomes 0, 2, 3, and offset ends as 6, the size of members.
  for (int& start : groups.start) offset += std::exchange(start, offset);
  groups.end = groups.start;
  groups.members.resize(static_cast<size_t>(offset));
  for (const int line : lines)
    groups.members[static_cast<size_t>(
        groups.end[static_cast<size_t>(idOf[static_cast<size_t>(line)])]++)] = line;
}

// Placed lines stand before the unplaced ones, so the queue is asked first. A node whose stamp is
// not its line's latest was overtaken by a later placing. Neither cursor ever goes back, because
// stamps only rise and a placed line stays placed, so the skipping is paid for once.
int TLinePlacement::First(TGroups& groups, int group) {
  const auto g = static_cast<size_t>(group);
  int& head = groups.head[g];
  while (head != -1 && fStamp[static_cast<size_t>(fNodes[static_cast<size_t>(head)].line)] !=
                           fNodes[static_cast<size_t>(head)].stamp)
    head = fNodes[static_cast<size_t>(head)].next;
  if (head != -1) return fNodes[static_cast<size_t>(head)].line;
  int& start = groups.start[g];
  while (start < groups.end[g] &&
         fStamp[static_cast<size_t>(groups.members[static_cast<size_t>(start)])] != -1)
    ++start;
  return start < groups.end[g] ? groups.members[static_cast<size_t>(start)] : -1;
}

void TLinePlacement::Enqueue(TGroups& groups, int group, int line, int stamp) {
  const auto g = static_cast<size_t>(group);
  const int node = static_cast<int>(fNodes.size());
  fNodes.push_back({line, stamp, -1});
  // The queue is also empty after First dropped its last node; tail is then stale and must not be
  // followed.
  if (groups.head[g] == -1) {
    groups.head[g] = node;
  } else {
    fNodes[static_cast<size_t>(groups.tail[g])].next = node;
  }
  groups.tail[g] = node;
}

int TLinePlacement::FindUnguessed(std::string_view key) {
  if (!fAt.started) {
    // No positions are left and nothing has moved, so a line found here changes nothing and Start
    // can be spared.
    if (fAt.position >= fCount) {
      // Every line was placed where it stood: a line whose key is its own is the one.
      const int id = fIndex.KeyId(key);
      if (id < 0) return -1;
      const int own = fIndex.OwnLine(id);
      if (own >= 0) return own;
    }
    Start();
    // PlaceEach guesses only once placing has started, so the piece that starts it gets its guess
    // here.
    const int guessed = Guess(key);
    if (guessed >= 0) return guessed;
  }
  const int id = fIndex.KeyId(key);
  if (id < 0) return -1;
  // Only the lines of keys that several lines carry are grouped.
  int line = fIndex.OwnLine(id);
  if (line < 0) {
    if (!fKeysGrouped) {
      // The index lists shared lines by number, but First needs them in the order they stood,
      // hence the sort by start index.
      std::vector<int> shared = fIndex.SharedLines();
      std::sort(shared.begin(), shared.end(), [this](int a, int b) {
        return fStartIndex[static_cast<size_t>(a)] < fStartIndex[static_cast<size_t>(b)];
      });
      GroupOnce(fByKey, fKeysGrouped, fIndex.SharedKeyCount(), fKeyGroupOf, shared);
    }
    line = First(fByKey, fIndex.KeyGroup(id));
  }
  // The next piece is then guessed beside this line, even when the line's key is shared.
  if (line >= 0) fAt.guess.Found(fStartIndex[static_cast<size_t>(line)]);
  return line;
}

int TLinePlacement::FindByCaption(std::string_view caption) {
  if (!fAt.started) Start();
  // This builds the caption tables whose count and numbers GroupOnce is given below, so it must
  // come first.
  const int id = fIndex.CaptionId(fList, caption);
  if (id < 0) return -1;
  GroupOnce(fByCaption, fCaptionsGrouped, fIndex.CaptionCount(), fIndex.CaptionIds(), fOrder);
  return First(fByCaption, id);
}

// Grouping may begin in the middle of a value. Earlier placings are queued here; later ones are
// queued by Place, which looks at the same flag.
void TLinePlacement::GroupOnce(TGroups& groups, bool& grouped, int count,
                               const std::vector<int>& idOf, const std::vector<int>& lines) {
  if (grouped) return;
  Group(groups, count, idOf, lines);
  grouped = true;
  // The grouped lines placed so far join their queues in the order of their placings: found
  // among the placings, or, when the lines are few beside them, sorted by their stamps.
  const auto stampOf = [this](int line) { return fStamp[static_cast<size_t>(line)]; };
  // With 3 lines and 1000 placings, sorting at most 3 is cheaper; with 10 lines and 20 placings,
  // the placings are walked.
  if (2 * lines.size() >= static_cast<size_t>(fAt.placingCount)) {
    for (int stamp = 0; stamp < fAt.placingCount; ++stamp) {
      const int line = fPlacings[static_cast<size_t>(stamp)];
      // Skips placings replaced by a later one, and lines whose key is their own, which have group
      // -1.
      if (stampOf(line) == stamp && idOf[static_cast<size_t>(line)] >= 0)
        Enqueue(groups, idOf[static_cast<size_t>(line)], line, stamp);
    }
    return;
  }
  std::vector<int> placed;
  for (const int line : lines)
    if (stampOf(line) != -1) placed.push_back(line);
  std::sort(placed.begin(), placed.end(), [&](int a, int b) { return stampOf(a) < stampOf(b); });
  for (const int line : placed)
    Enqueue(groups, idOf[static_cast<size_t>(line)], line, stampOf(line));
}

const std::vector<int>& TLinePlacement::Finish() {
  if (!fAt.started) return fOrder;  // nothing moved
  // The lines by their last placing, then the unplaced ones in their order; per place, the
  // index the line stood at. The arrays are read through locals: the stores could alias members.
  const auto count = static_cast<size_t>(fCount);
  // Reuses the storage SetOrder put aside.
  std::vector<int> finalOrder = std::move(fIndex.fSpareOrder);
  finalOrder.resize(count);
  std::vector<int>& order = fIndex.fRoom.from;
  order.resize(count);
  int* const lines = finalOrder.data();
  int* const from = order.data();
  const int* const stamps = fStamp.data();
  const int* const startIndex = fStartIndex.data();
  size_t place = 0;
  int moved = 0;  // not 0 once a line stands elsewhere
  const auto put = [&](int line) {
    const int index = startIndex[line];
    lines[place] = line;
    from[place] = index;
    // The XOR is 0 only when both numbers agree, so the bits gathered stay 0 only if every line
    // kept its index.
    moved |= index ^ static_cast<int>(place);
    ++place;
  };
  const int* const placings = fPlacings.data();
  for (int stamp = 0, placingCount = fAt.placingCount; stamp < placingCount; ++stamp) {
    const int line = placings[stamp];
    if (stamps[line] == stamp) put(line);
  }
  // Each placed line has one live placing: when they are all of the lines, none is unplaced.
  if (place < count) {
    for (const int line : fOrder)
      if (stamps[line] == -1) put(line);
  }
  if (moved == 0) return fOrder;    // every line in its place
  fList.ReorderPermutation(order);  // each line put once
  // Follows the reorder because SetOrder notes the version the list has afterwards. Until this
  // call fOrder still holds the start order, which the loops above read.
  fIndex.SetOrder(fList, std::move(finalOrder));
  return fOrder;  // the index's, now the final order
}

int GatherCheckedLines(TCheckListBox& list) {
  std::vector<int> order;
  order.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i)
    if (list.Checked(i)) order.push_back(i);
  const int checked = static_cast<int>(order.size());
  for (int i = 0; i < list.Count(); ++i)
    if (!list.Checked(i)) order.push_back(i);
  list.ReorderPermutation(order);  // each line once, checked or not
  return checked;
}

// The caller passes the result back as oldIndex on the next mouse move, which is how staying on a
// line is recognised.
int ShowLongLineHint(TCustomListBox& list, int x, int y, int oldIndex, int margin) {
  const int index = list.ItemAtPos(x, y, true);
  if (index < 0 || index == oldIndex) {
    list.SetHint("");
    return index;
  }
  const std::string& text = list.Items()[index];
  if (list.Canvas().TextWidth(text) >= list.ClientWidth() - margin) {
    list.SetHint(text);
    // The hint is placed in screen coordinates, whereas x and y are relative to the list.
    const TPoint cursor = Application->CursorPos();
    Application->ActivateHint(text, cursor.X, cursor.Y);
  } else {
    Application->CancelHint();
  }
  return index;
}

void EnableMoveButtons(TControl& up, TControl& down, const TCustomListBox& list, bool readOnly) {
  const int count = list.Count();
  up.SetEnabled(!readOnly && count > 0 && !list.Selected(0));
  down.SetEnabled(!readOnly && count > 0 && !list.Selected(count - 1));
}

bool MoveSelectedLine(TCustomListBox& list, int step) {
  const int index = list.ItemIndex();
  const int neighbour = index + step;
  if (index < 0 || neighbour < 0 || neighbour >= list.Count()) return false;
  list.Items().Exchange(index, neighbour);
  list.SetItemIndex(neighbour);
  return true;
}

int LineAtCursor(const TCustomListBox& list) {
  // The cursor is given in screen coordinates and must be converted before the list can look up a
  // line.
  return list.ItemAtPos(list.ScreenToClient(Application->CursorPos()), true);
}

// With HeightLines 3, a line height of 20 and Top 5, the result is 60 + 5 + 6 = 71. With
// HeightLines 0 and two items 16 high, 32 + 5 + 10 = 47 is raised to 65.
int OrderedListHeight(TCustomFieldEditor& editor, const TCustomListBox& list, int lineCount) {
  constexpr int kMinHeight = 65;
  const int lines = editor.HeightLines;
  const int height = lines >= 1 ? editor.Factory->GetLineHeight() * lines + list.Top() + 6
                                : list.ItemHeight() * lineCount + list.Top() + 10;
  return std::max(height, kMinHeight);
}

IXMLDOMElementPtr ItemElement(const IXMLDOMNodeListPtr& children, int i,
                              const std::string& paramName) {
  IXMLDOMElementPtr item = AsElement(children->item(i));
  // Raised here, so that callers get an element they can use without testing it.
  if (!item)
    throw EIntfCastError("parameter " + paramName + ": child node " + std::to_string(i) +
                         " of params is not an element");
  return item;
}

// The default is set before the caption's minimum so that the minimum applies to it too: width 0,
// a longest entry of 20 and a caption of 25 characters give 29, then 34.
void FitOrderedListWidth(TCustomFieldEditor& editor, int longestEntry, const std::string& caption) {
  constexpr int kMargin = 9;  // the buttons' column and the list's borders, in characters
  if (editor.WidthChars == 0) editor.WidthChars = longestEntry + kMargin;
  const int captionWidth = Utf8Length(caption) + kMargin;
  if (editor.WidthChars >= 0 && editor.WidthChars < captionWidth) editor.WidthChars = captionWidth;
}
