// What the list editors (check list, ordered check list, ordered list) share: the set of keys a
// comma-separated value names, the indexes that find a list line by key or by caption without
// scanning the list for every piece of a value, the hint for lines too long to show, and the
// ordered lists' buttons, drag start and height.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/common/ParamStrings.h"
#include "platform/rtl/Object.h"
#include "platform/xml/XmlDom.h"

class TCheckListBox;
class TControl;
class TCustomFieldEditor;
class TCustomListBox;
class TEntryList;

// What tells one line of an ordered list from the others, attached to the line as its object
// (the frame owns it): its number in the frame's TLineIndex, which holds its key.
class TCheckItemObject : public TObject {
 public:
  int Number = -1;
};

// Texts numbered 0, 1, ... in the order first added, found by open addressing on their hashes,
// so that a look-up takes a probe or two and allocates nothing. The table keeps views: the texts
// must outlive it unchanged.
class TTextIds {
 public:
  void Clear();
  void Reserve(size_t count);
  // The number of text, a new one when text was not added before.
  int Add(std::string_view text);
  // The number of text, -1 when it was never added.
  int Find(std::string_view text) const;
  // Starts fetching the slot where Find(text) begins.
  void Prefetch(std::string_view text) const {
    if (!fSlots.empty()) __builtin_prefetch(&fSlots[Start(Hash(text))]);
  }
  int Count() const { return static_cast<int>(fTexts.size()); }

 private:
  struct TSlot {
    uint32_t hash = 0;
    int id = -1;  // -1: empty
  };
  static uint32_t Hash(std::string_view text);
  // The slot where the probe for hash begins (the slots are a power of two).
  size_t Start(uint32_t hash) const { return hash & (fSlots.size() - 1); }
  // The slot holding text, else the empty slot where it would go.
  size_t SlotOf(std::string_view text, uint32_t hash) const;
  void Rehash(size_t slots);

  std::vector<TSlot> fSlots;  // a power of two of them, at most half full
  std::vector<std::string_view> fTexts;
};

// Copies text to out as memcpy would and gives the end of the copy: a short text (a key) by two
// overlapping word moves rather than a library call.
inline char* CopyText(char* out, std::string_view text) {
  const size_t n = text.size();
  const char* in = text.data();
  if (n > 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
  return out + n;
}

// Equality of two short texts (keys), without a library call or a loop per comparison: as
// CopyText reads them, by two overlapping words (or three bytes), the last first, as numbered
// keys differ at the end.
inline bool SameKey(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  const auto sameAt = [x, y](auto word, size_t at) {
    decltype(word) u;
    decltype(word) v;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    return u == v;
  };
  if (n > 16) return std::memcmp(x, y, n) == 0;
  if (n >= 8) return sameAt(uint64_t{}, n - 8) && sameAt(uint64_t{}, 0);
  if (n >= 4) return sameAt(uint32_t{}, n - 4) && sameAt(uint32_t{}, 0);
  return n == 0 || (x[n - 1] == y[n - 1] && x[0] == y[0] && x[n / 2] == y[n / 2]);
}

// The place a value's next piece names, guessed from the place the piece before named: the
// places next to it are tried, in the direction that was right last first. A value written in
// the list's order (as the lists write their values), or in reverse, needs no key look-up.
class TNeighbourGuess {
 public:
  // The place next to the last one, among count, for which matches(place) holds; -1 for none.
  template <class TMatches>
  int Try(int count, TMatches&& matches) {
    for (const int step : {fStep, -fStep}) {
      const int at = fLast + step;
      if (at < 0 || at >= count || !matches(at)) continue;
      fLast = at;
      fStep = step;
      return at;
    }
    return -1;
  }
  // The place the piece named, found otherwise.
  void Found(int at) { fLast = at; }
  // The place found last, -1 before any.
  int Last() const { return fLast; }

 private:
  int fLast = -1;
  int fStep = 1;
};

// The pieces of a comma-separated text, for whole-key tests: Contains(key) is true exactly when
// "," + key + "," occurs in "," + text + "," (keys never hold a comma). The set keeps views: the
// text must outlive it unchanged. A key of up to 7 bytes (most keys) is held as one word in a
// table of words, so that testing it reads one slot and no text; longer keys are numbered.
class TKeySet {
 public:
  explicit TKeySet(std::string_view commaText);
  TKeySet(const TKeySet&) = delete;
  TKeySet& operator=(const TKeySet&) = delete;
  // Whether keys are looked up in the table: more than a few are held.
  bool Hashed() const { return fCount > kFewKeys; }
  bool Contains(std::string_view key) const {
    if (!Hashed()) {
      for (const std::string_view own : fFew)  // a few compared cost less than a hash
        if (SameKey(own, key)) return true;
      return false;
    }
    if (key.size() > kShortKey) return fLong.Find(key) >= 0;
    const uint64_t word = ShortWord(key);
    for (size_t slot = WordSlot(word);; slot = (slot + 1) & (fWords.size() - 1)) {
      if (fWords[slot] == word) return true;
      if (fWords[slot] == 0) return false;
    }
  }
  // Before Contains(keyOf(i)) among count keys tested in turn: when the table is too large to
  // stay in the cache, starts fetching the slot of the key a few later, so that a long run of
  // keys waits for memory once rather than per key.
  template <class TKeyOf>
  void PrefetchAhead(int i, int count, TKeyOf&& keyOf) const {
    constexpr int kAhead = 8;
    if (fWords.size() < kCachedWords || i + kAhead >= count) return;
    const std::string_view key = keyOf(i + kAhead);
    if (key.size() > kShortKey) return fLong.Prefetch(key);
    __builtin_prefetch(&fWords[WordSlot(ShortWord(key))]);
  }

 private:
  static constexpr int kFewKeys = 4;
  static constexpr size_t kShortKey = 7;
  static constexpr size_t kCachedWords = size_t{1} << 15;  // 256 KiB of slots
  // A key of up to kShortKey bytes as a word: its bytes from the lowest, its length + 1 in the
  // top byte, so that two keys are equal exactly when their words are, and no word is 0.
  static uint64_t ShortWord(std::string_view key) {
    const size_t n = key.size();
    const char* in = key.data();
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      if (n >= 4) {
        uint32_t head = 0;
        uint32_t tail = 0;
        std::memcpy(&head, in, 4);
        std::memcpy(&tail, in + n - 4, 4);
        word = head | (uint64_t{tail} << (8 * (n - 4)));
      } else if (n > 0) {
        const auto byte = [in](size_t i) { return uint64_t{static_cast<unsigned char>(in[i])}; };
        word = byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
      }
    } else {
      for (size_t i = 0; i < n; ++i) word |= uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
    }
    return word | (uint64_t{n + 1} << 56);
  }
  // The slot where the probe for word begins (the slots are a power of two).
  size_t WordSlot(uint64_t word) const {
    return static_cast<size_t>((word * 0x9E3779B97F4A7C15u) >> fWordShift);
  }
  // Adds the key; gives whether it was not in the set before.
  bool Add(std::string_view key);

  int fCount = 0;                      // different keys
  std::vector<std::string_view> fFew;  // the keys while there are no more than kFewKeys
  std::vector<uint64_t> fWords;        // ShortWord per short key, 0 for an empty slot
  int fWordShift = 64;                 // 64 less the bits of a slot's number
  TTextIds fLong;                      // views into the text
};

// The keys and captions of an ordered list's lines, their present order, and the captions of its
// entries by key. The lines are added while loading and afterwards only change places; the
// tables are built on the first question that needs them (a list whose value is never set builds
// none), and the captions only when a piece names no line's key.
class TLineIndex {
 public:
  // Forgets every line and entry (the list is loaded again).
  void Clear();
  // The entries, "key=caption" lines; borrowed, they must outlive the index unchanged.
  void SetEntries(const TEntryList* entries);
  // A line of the list with its key, numbered in the order added; the line must outlive the
  // index.
  void AddLine(TCheckItemObject* line, std::string_view key);
  // Room for lines more lines whose keys take keyBytes, so that adding them moves none.
  void ReserveLines(int lines, size_t keyBytes) {
    fKeyStarts.reserve(fKeyStarts.size() + static_cast<size_t>(lines));
    fKeyText.reserve(fKeyText.size() + keyBytes);
  }
  int LineCount() const { return static_cast<int>(fKeyStarts.size()) - 1; }
  // The length of every line's key together: the lines only change places once added.
  size_t KeysLength() const { return fKeyText.size(); }

  // The keys by line number for a pass over many lines, read through two pointers kept in
  // locals: valid until a line is added, for the numbers of lines added (as Order gives them).
  class TKeys {
   public:
    std::string_view operator[](int line) const {
      const size_t start = fStarts[line];
      return {fText + start, fStarts[line + 1] - start};
    }
    // Copies the key of line to out, which has room for 8 bytes past the key, and gives the end
    // of the copy: a key of up to 8 bytes with 8 to read is moved as one word.
    char* CopyKey(char* out, int line) const {
      const size_t start = fStarts[line];
      const size_t n = fStarts[line + 1] - start;
      if (n > 8 || fSize - start < 8) return CopyText(out, {fText + start, n});
      std::memcpy(out, fText + start, 8);
      return out + n;
    }

   private:
    friend class TLineIndex;
    TKeys(std::string_view text, const size_t* starts)
        : fText(text.data()), fSize(text.size()), fStarts(starts) {}
    const char* fText;
    size_t fSize;
    const size_t* fStarts;
  };
  TKeys Keys() const { return TKeys(fKeyText, fKeyStarts.data()); }
  // The key of the line numbered line.
  std::string_view Key(int line) const {
    const size_t end = fKeyStarts.at(static_cast<size_t>(line) + 1);
    const size_t start = fKeyStarts[static_cast<size_t>(line)];
    return {fKeyText.data() + start, end - start};
  }
  // The line numbers in list's present order, list holding the lines added: read from the list
  // only when its lines changed since they were last read or given (a list of another count of
  // lines, or with a line not added, raises Exception).
  const std::vector<int>& Order(const TCustomListBox& list) const;
  // The order list's lines were just given, as line numbers.
  void SetOrder(const TCustomListBox& list, std::vector<int> order);
  // The number of the key among the lines' keys (exact), -1 when no line has it.
  int KeyId(std::string_view key);
  // Per line number, the number of its key / caption; how many different ones there are.
  const std::vector<int>& KeyIds();
  // Per line number, whether no other line carries its key.
  const std::vector<char>& OwnKeys();
  // Per line number, the number of its key among the keys several lines carry (a key group),
  // -1 for a key of its own; how many such keys there are; the lines carrying them, by number.
  const std::vector<int>& KeyGroups();
  int SharedKeyCount();
  const std::vector<int>& SharedLines();
  // The key group of the key numbered id, -1 when one line alone carries it.
  int KeyGroup(int id);
  int KeyCount();
  // The line carrying the key numbered id when no other line does, else -1.
  int OwnLine(int id);
  // The number of the caption among the lines' captions (letter case ignored), -1 for none;
  // captions are taken from list, whose lines are those added.
  int CaptionId(const TCustomListBox& list, std::string_view caption);
  const std::vector<int>& CaptionIds() const { return fCaptionIds; }
  int CaptionCount() const { return static_cast<int>(fCaptionIdOfText.size()); }
  // The caption of the first entry whose key equals key, letter case ignored; none if none.
  std::optional<std::string_view> EntryCaption(std::string_view key);

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  template <class Value>
  using TTextMap = std::unordered_map<std::string, Value, THash, std::equal_to<>>;

  // The lines' keys one after the other, line i's from fKeyStarts[i] to fKeyStarts[i + 1]: a key
  // read costs no visit to its line, and a value's keys lie together.
  std::string fKeyText;
  std::vector<size_t> fKeyStarts = std::vector<size_t>(1, 0);
  friend class TLinePlacement;
  // What placing a value's pieces works in, kept from one value to the next, so that a placing
  // takes no allocations and fills only what it must; fSpareOrder is the room of the order
  // given before the last.
  struct TPlacingRoom {
    std::vector<int> startIndex;
    std::vector<int> stamp;
    std::vector<int> placings;
    std::vector<int> from;
  };
  TPlacingRoom fRoom;
  std::vector<int> fSpareOrder;
  // The order last read or given, and the list's LinesVersion then.
  mutable std::vector<int> fOrder;
  mutable uint64_t fOrderVersion = 0;
  mutable bool fOrderKnown = false;
  const TEntryList* fEntries = nullptr;
  void BuildKeys();
  bool fKeysBuilt = false;
  TTextIds fKeyIdOfText;          // views into fKeyText
  std::vector<int> fKeyIds;       // by line number
  std::vector<char> fOwnKeys;     // by line number
  std::vector<int> fLineOfKey;    // by key number: the first line, by number, carrying it
  std::vector<int> fKeyGroups;    // by line number
  std::vector<int> fSharedLines;  // ascending
  int fSharedKeyCount = 0;
  bool fCaptionsBuilt = false;
  TTextMap<int> fCaptionIdOfText;  // upper-cased captions
  std::vector<int> fCaptionIds;    // by line number
  bool fEntriesBuilt = false;
  TTextMap<std::string_view> fEntryCaptionOfKey;  // upper-cased keys; views into the entries
};

// The larger of longest and the length of text in characters; text is not decoded when it has
// no more bytes than longest, a character taking at least one.
int LongerLength(int longest, std::string_view text);

// Calls item(pos, end, mark) for each item of text cut at separator, in order: end is the
// separator's place, or text.size() for the last item (an empty text is one empty item); with
// kMarked, mark is the place of the item's first mark byte, npos for none (always npos without).
// The bytes are compared 64 a step, each step's independent of the items before, so that finding
// an item's end and its mark does not wait for the end of the one before it.
template <bool kMarked, class TItem>
void CutSeparated(std::string_view text, char separator, char mark, TItem&& item) {
  constexpr size_t kNone = std::string_view::npos;
  size_t pos = 0;
  size_t pending = kNone;  // the first mark of the item not yet ended, found in a step before
  for (size_t base = 0; base < text.size(); base += 64) {
    uint64_t marks = kMarked ? BitsEqualTo(text, base, mark) : 0;  // those after pos
    for (uint64_t bits = BitsEqualTo(text, base, separator); bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const size_t end = base + static_cast<size_t>(bit);
      size_t first = pending;
      if constexpr (kMarked) {
        const uint64_t before = marks & ((uint64_t{1} << bit) - 1);
        if (first == kNone && before != 0)
          first = base + static_cast<size_t>(std::countr_zero(before));
        marks &= ~uint64_t{1} << bit;  // the next item's marks lie past the separator
        pending = kNone;
      }
      item(pos, end, first);
      pos = end + 1;
    }
    if (kMarked && pending == kNone && marks != 0)
      pending = base + static_cast<size_t>(std::countr_zero(marks));
  }
  item(pos, text.size(), pending);
}

// Calls item(pos, end) for each item of text cut at separator, as CutSeparated does.
template <class TItem>
void ForEachSeparated(std::string_view text, char separator, TItem&& item) {
  CutSeparated<false>(
      text, separator,
      '\0', [&](size_t pos, size_t end, size_t) __attribute__((always_inline)) { item(pos, end); });
}

// The entries ForEachListEntry(text, ',', entry) gives, in order: a value's pieces. A text
// without line breaks is cut by ForEachSeparated; mayBreak false tells that text holds none, so
// that it is not searched for them.
template <class TEntry>
void ForEachListPiece(std::string_view text, TEntry&& entry, bool mayBreak = true) {
  if (mayBreak &&
      (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos))
    return ForEachListEntry(text, ',', entry);
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  ForEachSeparated(
      text, ',', [&](size_t first, size_t last) __attribute__((always_inline)) {
        if (first == text.size()) return;  // the end of text, or a "," ending it
        while (first < last && isBlank(text[first])) ++first;
        while (last > first && isBlank(text[last - 1])) --last;
        if (first == last || text[first] != '=')
          entry(std::string_view(text.data() + first, last - first));
      });
}

// Calls pair(name, value) for each item of text exactly as DoIterations(text, ..., ',', '=')
// calls its iterator (line breaks after the first "," read as blanks), with views valid for the
// call and no callable object per item. mayBreak false tells that text holds no line break.
template <class TPair>
void ForEachKeyValue(std::string_view text, TPair&& pair, bool mayBreak = true) {
  const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  const size_t first = mayBreak ? text.find(',') : std::string_view::npos;
  // Whether any item after the first holds a line break: mostly none, and then items are taken
  // as they stand.
  const bool breaks =
      first != std::string_view::npos && (text.find('\r', first) != std::string_view::npos ||
                                          text.find('\n', first) != std::string_view::npos);
  std::string blanked;  // an item after the first that holds line breaks, with blanks for them
  CutSeparated<true>(
      text, ',', '=', [&](size_t pos, size_t end, size_t equals) __attribute__((always_inline)) {
        std::string_view item(text.data() + pos, end - pos);
        // Blanks replace only line breaks, so the place of the "=" holds in blanked too.
        if (breaks && pos > 0 && std::any_of(item.begin(), item.end(), isBreak)) {
          blanked.assign(item);
          std::replace_if(blanked.begin(), blanked.end(), isBreak, ' ');
          item = blanked;
        }
        std::string_view name = item;
        std::string_view value;
        if (equals != std::string_view::npos) {
          const size_t length = equals - pos;
          name = std::string_view(item.data(), length);
          value = std::string_view(item.data() + length + 1, item.size() - length - 1);
        }
        pair(name, value);
      });
}

// The text VarToStr gives of value, as a view: the value's own string when it holds one, else
// buffer, which receives the conversion.
std::string_view ValueText(const Variant& value, std::string& buffer);

// The lines of an ordered list placed as its value's pieces name them: each piece in turn finds
// the first line in the present order with its key (or else with a caption) and moves it to the
// next position, as TStrings::Move would, the list being reordered once at the end. The lines
// before the next position were placed, in the order of their last placing; the others keep
// their order, so per key (and per caption) a queue of placed lines and a cursor over the
// others find a line, and a piece costs O(1) whatever the repeats.
class TLinePlacement {
 public:
  TLinePlacement(TCustomListBox& list, TLineIndex& index);

  // Places a value's pieces in turn: pieces(place) calls place(key, captionOf) for each piece,
  // key being the key it names. The piece takes the first line in the present order with that
  // key, else, when captionOf(key) gives a caption (an optional view), the first line with that
  // caption. A piece naming no line takes no position, unless kStates: then the pieces carry
  // states, each takes a position (the line standing there keeps it), and place gives the index
  // the line placed stands at until Finish (-1 for none), where its state is set.
  //
  // The loop's state (the position, the placings, the guess, the next unplaced line) is held in
  // locals for the whole pass and given back to the members only around the rarer steps (the
  // first piece out of order, a look-up, a line placed twice), so that a piece found where it was
  // guessed costs no store and reload of it.
  template <bool kStates, class TPieces>
  void PlaceEach(TPieces&& pieces);
  // Reorders the list as the placing left it; gives the line numbers in their new order.
  const std::vector<int>& Finish();

 private:
  struct TGroups {
    std::vector<int> start;  // per group, its first not-placed line in members
    std::vector<int> end;
    std::vector<int> members;  // the not-placed lines, grouped, each group in the start order
    std::vector<int> head;     // per group, its queue of placings (nodes), -1 for empty
    std::vector<int> tail;
  };
  // What each piece changes; PlaceEach keeps a copy in locals.
  struct TCursor {
    // Until started, the placings are the lines at positions 0 .. position - 1, nothing moved,
    // and none is noted.
    bool started = false;
    int position = 0;         // the position the next piece takes
    int placingCount = 0;     // of fPlacings
    size_t nextUnplaced = 0;  // into fOrder, once started
    TNeighbourGuess guess;    // over start indexes
  };

  // A piece whose line neither stands at the next position before placing has started nor
  // was guessed after: PlaceEach's steps on the members. Gives what place gives.
  template <bool kStates, class TCaptionOf>
  [[gnu::noinline]] int PlaceOther(std::string_view key, TCaptionOf& captionOf) {
    int line = FindUnguessed(key);
    if (line < 0) {
      const std::optional<std::string_view> caption = captionOf(key);
      if (caption) line = FindByCaption(*caption);
    }
    if (!kStates && line < 0) return -1;
    const int index = kStates && line >= 0 ? StandingIndex(line) : -1;
    TakeNext(line);
    return index;
  }
  // The index in the list of the line (its number): the lines stand where they stood when
  // placing began until Finish reorders them.
  int StandingIndex(int line) {
    if (!fAt.started) Start();
    return fStartIndex[static_cast<size_t>(line)];
  }
  // The first line, by its number, in the present order with that caption; -1 for none.
  int FindByCaption(std::string_view caption);
  // The next position takes the line (its number) or, for -1, keeps the line standing there.
  // Positions past the last line change nothing.
  void TakeNext(int line) {
    if (fAt.position >= fCount) return;
    if (!fAt.started) {
      const int next = fOrder[static_cast<size_t>(fAt.position)];
      if (line == next || line < 0) {  // the line standing there is placed where it stands
        ++fAt.position;
        return;
      }
      Start();
    }
    ++fAt.position;
    if (line >= 0 && fStamp[static_cast<size_t>(line)] == -1) {
      Place(line);  // from the unplaced lines to the next position
      return;
    }
    // Keeping the line there, or moving a placed line: the lines after it move up one place, so
    // that the first unplaced line joins the placed ones, and the moved line follows it.
    Place(FirstUnplaced());
    if (line >= 0) Place(line);
  }
  // Once started, the line next to the one found last in the start order (see TNeighbourGuess)
  // when it carries key and no other line does: wherever it stands now, it is the one. -1 for
  // none. A value in reverse costs no look-up.
  int Guess(std::string_view key) {
    const int at = fAt.guess.Try(fCount, [&](int place) {
      const int line = fOrder[static_cast<size_t>(place)];
      return fOwnKey[static_cast<size_t>(line)] && SameKey(fIndex.Key(line), key);
    });
    return at < 0 ? -1 : fOrder[static_cast<size_t>(at)];
  }
  // The first line, by its number, in the present order with that key, when the guess missed
  // or placing has not started; -1 for none.
  int FindUnguessed(std::string_view key);
  // Sets up the start order and the placings' stamps when a piece leaves the present order.
  void Start();
  // Before Start, for a line whose key other lines carry too: whether no line taken standing
  // carries it; when so, notes that one now does.
  bool FirstStandingOfKey(int line);
  // Groups lines, given in the start order, by their ids (idOf, per line number), count of them.
  void Group(TGroups& groups, int count, const std::vector<int>& idOf,
             const std::vector<int>& lines);
  // Groups lines on first use, with the queues of the placings made so far; grouped tells.
  void GroupOnce(TGroups& groups, bool& grouped, int count, const std::vector<int>& idOf,
                 const std::vector<int>& lines);
  int First(TGroups& groups, int group);
  void Enqueue(TGroups& groups, int group, int line, int stamp);
  // The line takes the next placing.
  void Place(int line) {
    const int stamp = fAt.placingCount++;
    fStamp[static_cast<size_t>(line)] = stamp;
    fPlacings[static_cast<size_t>(stamp)] = line;
    if (fKeysGrouped && !fOwnKey[static_cast<size_t>(line)])
      Enqueue(fByKey, fKeyGroupOf[static_cast<size_t>(line)], line, stamp);
    if (fCaptionsGrouped)
      Enqueue(fByCaption, fIndex.CaptionIds()[static_cast<size_t>(line)], line, stamp);
  }
  int FirstUnplaced() {
    while (fStamp[static_cast<size_t>(fOrder[fAt.nextUnplaced])] != -1) ++fAt.nextUnplaced;
    return fOrder[fAt.nextUnplaced];
  }

  struct TNode {
    int line;
    int stamp;
    int next;
  };
  TCustomListBox& fList;
  TLineIndex& fIndex;
  const std::vector<int>& fKeyOf;       // the index's, by line number
  const std::vector<int>& fKeyGroupOf;  // the index's, by line number
  // The index's: line numbers in the order when placing began, the start order, which stands
  // until Finish gives the index the new one.
  const std::vector<int>& fOrder;
  const int fCount;  // the lines
  TCursor fAt;
  std::vector<char> fKeyStanding;  // by key number, until Start: a line taken standing has it
  std::vector<int>& fStartIndex;   // by line number: the index when placing began
  std::vector<int>& fStamp;        // by line number: its last placing, -1 while not placed
  // Line numbers by placing, fAt.placingCount of them: room for two per position, as a position
  // places one line or two.
  std::vector<int>& fPlacings;
  std::vector<TNode> fNodes;
  TGroups fByKey;
  TGroups fByCaption;
  bool fKeysGrouped = false;  // a value found by the neighbours alone needs no key groups
  bool fCaptionsGrouped = false;
  const std::vector<char>& fOwnKey;  // the index's, by line number
};

template <bool kStates, class TPieces>
void TLinePlacement::PlaceEach(TPieces&& pieces) {
  TCursor at = fAt;
  const int* const order = fOrder.data();
  const char* const own = fOwnKey.data();
  const TLineIndex::TKeys keys = fIndex.Keys();
  const int count = fCount;
  // Start's arrays, and whether a placing joins the captions' queues, as the last step on the
  // members left them.
  int* stamp = fStamp.data();
  int* placings = fPlacings.data();
  bool captionsGrouped = fCaptionsGrouped;
  const auto onMembers = [&](auto&& step) {
    fAt = at;
    const int result = step();
    at = fAt;
    stamp = fStamp.data();
    placings = fPlacings.data();
    captionsGrouped = fCaptionsGrouped;
    return result;
  };
  // Inlined into the pieces' loop, so that the locals stay in registers.
  const auto place = [&](std::string_view key, auto& captionOf) __attribute__((always_inline)) {
    if (!at.started) {
      // The line standing at the next position, when it is the first in the present order with
      // the key, takes that position where it stands.
      if (at.position < count) {
        const int next = order[at.position];
        if (SameKey(keys[next], key) && (own[next] != 0 || FirstStandingOfKey(next)))
          return at.position++;
      }
      return onMembers([&] { return PlaceOther<kStates>(key, captionOf); });
    }
    const int guessed = at.guess.Try(count, [&](int place) {
      const int line = order[place];
      return own[line] != 0 && SameKey(keys[line], key);
    });
    if (guessed < 0) return onMembers([&] { return PlaceOther<kStates>(key, captionOf); });
    // A line of its own key, found next to the last one: it leaves the unplaced lines for the
    // next position, unless it was placed before. The guess is over the start order, so the
    // line stands at the place guessed.
    const int line = order[guessed];
    if (at.position >= count) return guessed;
    if (stamp[line] != -1 || captionsGrouped) {
      return onMembers([&] {
        TakeNext(line);
        return guessed;
      });
    }
    ++at.position;
    const int placing = at.placingCount++;
    stamp[line] = placing;
    placings[placing] = line;
    return guessed;
  };
  if constexpr (kStates) {
    auto placeWithState = [&](std::string_view key, auto&& captionOf)
        __attribute__((always_inline)) {
      return place(key, captionOf);
    };
    pieces(placeWithState);
  } else {
    auto placeOnly = [&](std::string_view key, auto&& captionOf) __attribute__((always_inline)) {
      place(key, captionOf);
    };
    pieces(placeOnly);
  }
  fAt = at;
}

// Puts the checked lines of a check list first and the others after them, each in their order:
// what moving each checked line up in turn gives. Gives the number of checked lines.
int GatherCheckedLines(TCheckListBox& list);

// The hint of a list over the line at (x, y), oldIndex being the line of the previous move:
// moving onto another line whose text is at least the client width less margin wide makes the
// text the list's hint and shows it at the cursor; a narrower one hides the application's hint;
// no line or the same line clears the list's hint. Gives the line under the pointer, or -1.
int ShowLongLineHint(TCustomListBox& list, int x, int y, int oldIndex, int margin);

// Item element i of the "params" children of the list-values format; a child that is not an
// element raises EIntfCastError naming the parameter.
IXMLDOMElementPtr ItemElement(const IXMLDOMNodeListPtr& children, int i,
                              const std::string& paramName);

// --- the ordered lists ---

// Up is enabled unless read-only, the list is empty or line 0 is selected; down likewise for the
// last line. With no line selected both are enabled.
void EnableMoveButtons(TControl& up, TControl& down, const TCustomListBox& list, bool readOnly);
// Exchanges the selected line with its neighbour step (-1 up, +1 down) places away, keeping it
// selected; false (and nothing done) with no selection or no neighbour there.
bool MoveSelectedLine(TCustomListBox& list, int step);
// The line under the application's cursor, -1 for none: where a drag from the list began.
int LineAtCursor(const TCustomListBox& list);
// The width of an ordered list's editor, in characters: the longest entry's when the parameter
// sets none, and never narrower than the caption; a negative width is kept.
void FitOrderedListWidth(TCustomFieldEditor& editor, int longestEntry, const std::string& caption);
// The frame height of an ordered list of lineCount lines: the editor's HeightLines text lines, or
// lineCount list items when not set, plus the list's top and a margin; at least 65 pixels.
int OrderedListHeight(TCustomFieldEditor& editor, const TCustomListBox& list, int lineCount);
