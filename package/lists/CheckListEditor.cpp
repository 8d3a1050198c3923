// The "checklist" editor: a check list box whose value is the ticked entries' keys.
#include "package/lists/CheckListEditor.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "package/common/ParamStrings.h"
#include "package/lists/ListSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Menus.h"
#include "platform/xml/XmlHelpers.h"

// The unit name the assertion messages of this unit quote.
constexpr const char* kUnitName = "client/RuntimeDesign/CheckListRunTime";

namespace {

const char* const kAllKeys = "-ALL-";

// A key of up to seven bytes is compared as one word: its bytes and the "," after it, from the
// lowest byte up, the rest zero (a key holds no ","). kLongKey stands for every longer key,
// compared byte by byte after; kSharedKey for the key of a line that another line carries too,
// which only the key index finds. Neither is the word of a short key, whose top byte is zero or
// ",".
constexpr size_t kShortKeyBytes = 7;
constexpr uint64_t kLongKey = uint64_t{0xFE} << 56;
constexpr uint64_t kSharedKey = ~uint64_t{0};

uint64_t KeyCode(std::string_view key) {
  const size_t length = key.size();
  if (length > kShortKeyBytes) return kLongKey;
  const char* const bytes = key.data();
  uint64_t code = uint64_t{','} << (8 * length);
  if constexpr (std::endian::native == std::endian::little) {
    if (length >= 4) {  // two overlapping reads, as CopyText makes them
      uint32_t head;
      uint32_t tail;
      std::memcpy(&head, bytes, sizeof head);
      std::memcpy(&tail, bytes + length - 4, sizeof tail);
      return code | head | (uint64_t{tail} << (8 * (length - 4)));
    }
  }
  for (size_t i = 0; i < length; ++i)
    code |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return code;
}

// The code of the piece of text from start to end (a "," or the text's end): a short piece
// followed by its "," is cut from the word read at start.
uint64_t PieceCode(std::string_view text, size_t start, size_t end) {
  const size_t length = end - start;
  if (length > kShortKeyBytes) return kLongKey;
  if constexpr (std::endian::native == std::endian::little) {
    if (text.size() - start >= sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, text.data() + start, sizeof word);
      return word & (~uint64_t{0} >> (8 * (kShortKeyBytes - length)));
    }
  }
  return KeyCode(text.substr(start, length));
}

// The ","s of a text in order, found 64 bytes at a time: where a piece ends is read from a mask
// made before, so that finding it does not wait on where the piece before ended.
class TCommaScan {
 public:
  explicit TCommaScan(std::string_view text) : fText(text), fBits(BitsEqualTo(text, 0, ',')) {}
  // The next "," at or after the last one given, the text's size once there is none.
  size_t Next() {
    while (fBits == 0) {
      fBlock += kBlock;
      if (fBlock >= fText.size()) return fText.size();
      fBits = BitsEqualTo(fText, fBlock, ',');
    }
    const size_t at = fBlock + static_cast<size_t>(std::countr_zero(fBits));
    fBits &= fBits - 1;
    return at;
  }

 private:
  static constexpr size_t kBlock = 64;
  std::string_view fText;
  size_t fBlock = 0;
  uint64_t fBits;  // the ","s of the block from fBlock not yet given
};

// The line a value's next piece names: the lines next to the one the piece before named first
// (TNeighbourGuess), then, while the value keeps near the lines it named before, the lines
// further the way the value last went, up to kReach of them. A value that names some of the
// lines in their order (or in reverse) and skips the others needs no key look-up either.
class TLineGuess {
 public:
  // The line among count near the last one for which matches(line) holds; -1 for none.
  template <class TMatches>
  int Try(int count, TMatches&& matches) {
    const int at = fNeighbours.Try(count, matches);
    return at >= 0 || !fNear ? at : TryFurther(count, matches);
  }
  // The line the piece named, found otherwise.
  void Found(int at) {
    const int jump = at - fNeighbours.Last();
    fNear = std::abs(jump) <= kReach;
    fForward = jump > 0;
    fNeighbours.Found(at);
  }

 private:
  static constexpr int kReach = 16;
  template <class TMatches>
  int TryFurther(int count, TMatches& matches) {
    const int last = fNeighbours.Last();
    const int step = fForward ? 1 : -1;
    const int end = fForward ? std::min(last + kReach, count - 1) : std::max(last - kReach, 0);
    for (int line = last + 2 * step; fForward ? line <= end : line >= end; line += step) {
      if (!matches(line)) continue;
      fNeighbours.Found(line);
      return line;
    }
    return -1;
  }
  TNeighbourGuess fNeighbours;
  bool fNear = true;     // the line found last by a jump lay within kReach of the one before
  bool fForward = true;  // the way of that jump
};

// Appends pieces to a text: a long one as it stands, short ones gathered in a block of their own
// and appended together, so that the text is written once (room made by resizing is zeroed
// first) and a short piece costs no library call.
class TPieceAppender {
 public:
  explicit TPieceAppender(std::string& text) : fText(text) {}
  void Add(std::string_view piece) {
    if (piece.size() >= kLongPiece) {
      Flush();
      fText.append(piece);
      return;
    }
    if (piece.size() > kBlock - fUsed) Flush();
    fUsed = static_cast<size_t>(CopyText(fBlock + fUsed, piece) - fBlock);
  }
  // Appends the pieces gathered.
  void Flush() {
    fText.append(fBlock, fUsed);
    fUsed = 0;
  }

 private:
  static constexpr size_t kBlock = 4096;
  static constexpr size_t kLongPiece = 256;
  std::string& fText;
  size_t fUsed = 0;
  char fBlock[kBlock];
};

// Calls run(from, to) for each run of set flags (0 or 1 each), its first and the one after its
// last: the flags read 64 at a time as a mask, where a run begins or ends (a flag unlike the one
// before it) found from the mask, so that a run costs the same however short.
template <class TRun>
void ForEachRunOfFlags(const std::vector<char>& flags, TRun&& run) {
  const std::string_view bytes(flags.data(), flags.size());
  uint64_t before = 0;  // the last flag of the block before, in bit 0
  int from = 0;
  for (size_t block = 0; block < bytes.size(); block += 64) {
    const uint64_t set = BitsEqualTo(bytes, block, 1);
    for (uint64_t edges = set ^ ((set << 1) | before); edges != 0; edges &= edges - 1) {
      const int bit = std::countr_zero(edges);
      const auto at = static_cast<int>(block) + bit;
      if ((set >> bit) & 1) {
        from = at;
      } else {
        run(from, at);
      }
    }
    before = set >> 63;
  }
  if (before != 0) run(from, static_cast<int>(bytes.size()));
}

TMenuItem* AddMenuItem(TPopupMenu* menu, const char* name, const char* caption,
                       TNotifyEvent onClick) {
  auto* item = new TMenuItem(menu);
  item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = std::move(onClick);
  menu->Items().Add(item);
  return item;
}

}  // namespace

TCheckListBox* TCheckListEditor::List(const char* call) const {
  RequireControl(call);
  return static_cast<TCheckListBox*>(EditorControl);
}

std::string_view TCheckListEditor::KeyAt(int i) const {
  return fValuesList.NameOf(i);
}

void TCheckListEditor::CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                                    const IXMLDOMElementPtr& AParamElement) {
  TGuardedFieldEditor::CreateEditor(AParent, AClientObject, AParamElement);
  fLineCount = -1;
  fMaxLenStr = 1;
  fDefaultKeys = AttributeText(ParamElement, "DEF_VALUE");
  fAllChecked = fDefaultKeys == kAllKeys;
  fElemParams = FirstElementByTagName(ParamElement, "params");

  auto* list = new TCheckListBox(AParent);
  EditorControl = list;
  list->SetName(prepareName(ParamName) + "CheckList");
  list->SetParent(AParent);
  list->SetTop(CaptionLineHeight);
  list->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { MouseMove(s, sh, x, y); };
  list->OnClickCheck = [this](TObject* s) { chkListClickCheck(s); };

  auto* menu = new TPopupMenu(list);
  menu->SetName(prepareName(ParamName) + "PopupMenu");
  AddMenuItem(menu, "N1", "Выбрать все", [this](TObject* s) { N1Click(s); });
  AddMenuItem(menu, "N2", "Снять все", [this](TObject* s) { N2Click(s); });
  list->SetPopupMenu(menu);

  LoadList();
  if (WidthChars == 0) WidthChars = fMaxLenStr + 11;
  if (HeightLines < 1) {
    list->SetHeight(list->ItemHeight() * (fLineCount + 1));
  } else {
    list->SetHeight(Factory->GetLineHeight() * HeightLines + 6);
  }
}

void TCheckListEditor::LoadList() {
  Assert(fElemParams != nullptr, "Invalid XML task for the CheckList control",
         TSourcePosition::InUnit(kUnitName));
  fValuesList.SetText(AttributeTextView(fElemParams, "VALUES"));
  ForEachListPiece(
      fValuesList.Text(), [this](std::string_view entry) { fValuesList.Add(entry); },
      fValuesList.LineBreaks());
  fKeyIds.Clear();
  fFirstLineOfKey.clear();
  fLineCodes.clear();
  fKeyStart.clear();
  TCheckListBox* list = List("LoadList");
  IXMLDOMNodeListPtr children = fElemParams->childNodes();
  if (children->length() > 0) {
    if (fValuesList.Count() < children->length())
      throw Exception("parameter " + ParamName + ": params has " +
                      std::to_string(children->length()) + " item elements but VALUES lists " +
                      std::to_string(fValuesList.Count()) + " keys");
    fLineCount = children->length();
    for (int i = 0; i < children->length(); ++i) {
      IXMLDOMElementPtr item = ItemElement(children, i, ParamName);
      const int line = list->Items().Add(AttributeText(item, "CAPTION"));
      list->SetChecked(line, isStringTrue(UpperCase(AttributeText(item, "CHECKED"))));
      list->SetItemEnabled(line, !FReadOnly);
    }
    return;
  }
  const TKeySet defaults(fDefaultKeys);
  const bool anyDefaults = !fDefaultKeys.empty();
  list->ReserveItems(fValuesList.Count(), fValuesList.ShownLength());
  const int count = fValuesList.Count();
  for (int i = 0; i < count; ++i) {
    defaults.PrefetchAhead(i, count, [this](int entry) { return KeyAt(entry); });
    // A VALUES entry without "=" has no key; its whole text is what the user sees.
    const std::string_view caption = fValuesList.Shown(i);
    const int line = list->AddItem(caption, nullptr);
    fMaxLenStr = LongerLength(fMaxLenStr, caption);
    list->SetChecked(line, fAllChecked || (anyDefaults && defaults.Contains(KeyAt(i))));
    list->SetItemEnabled(line, !FReadOnly);
    fLineCount = i + 1;
  }
}

Variant TCheckListEditor::GetValue() {
  TCheckListBox* list = List("GetValue");
  LayOutKeys(*list);
  std::string value;
  value.reserve(fKeyText.size());
  TPieceAppender out(value);
  const auto addRun = [&](int from, int to) { out.Add(KeysOfLines(from, to)); };
  // The flags of the value set last are the lines' states while no state has changed since.
  if (fTicksVersion == list->ChecksVersion() &&
      fTicks.size() == static_cast<size_t>(list->Count())) {
    ForEachRunOfFlags(fTicks, addRun);
  } else {
    list->ForEachCheckedRun(addRun);
  }
  out.Flush();
  if (!value.empty()) value.pop_back();  // the "," after the last key
  return Variant(std::move(value));
}

void TCheckListEditor::LayOutKeys(const TCheckListBox& list) {
  const auto count = static_cast<size_t>(list.Count());
  if (fKeyStart.size() == count + 1) return;
  fKeyStart.clear();  // complete only once every key is in
  fKeyStart.reserve(count + 1);
  fKeyText.resize(fValuesList.NamesLength() + count);
  char* const begin = fKeyText.data();
  char* out = begin;
  for (int i = 0; i < list.Count(); ++i) {
    fKeyStart.push_back(static_cast<size_t>(out - begin));
    out = CopyText(out, KeyAt(i));
    *out++ = ',';
  }
  fKeyText.resize(static_cast<size_t>(out - begin));
  fKeyStart.push_back(fKeyText.size());
}

std::string_view TCheckListEditor::KeysOfLines(int from, int to) const {
  const size_t start = fKeyStart[static_cast<size_t>(from)];
  return std::string_view(fKeyText).substr(start, fKeyStart[static_cast<size_t>(to)] - start);
}

void TCheckListEditor::SetValue(const Variant& Value) {
  if (VarIsNullOrEmpty(Value)) return;
  TCheckListBox* list = List("SetValue");
  std::string converted;  // neither null nor unassigned: VarToStr is AsString
  const std::string_view text = ValueText(Value, converted);
  if (text == kAllKeys) {
    setCheckedAll(true);
  } else {
    CheckNamedLines(*list, text);
  }
  Changed();
}

void TCheckListEditor::IndexKeys(const TCheckListBox& list) {
  const auto count = static_cast<size_t>(list.Count());
  if (fLineCodes.size() == count) return;
  fKeyIds.Clear();
  fFirstLineOfKey.clear();
  fKeyIds.Reserve(count);
  fNextLineOfKey.assign(count, -1);
  for (int i = list.Count() - 1; i >= 0; --i) {
    const auto key = static_cast<size_t>(fKeyIds.Add(KeyAt(i)));
    if (key == fFirstLineOfKey.size()) fFirstLineOfKey.push_back(-1);
    fNextLineOfKey[static_cast<size_t>(i)] = std::exchange(fFirstLineOfKey[key], i);
  }
  fLineCodes.assign(count, kSharedKey);
  for (const int line : fFirstLineOfKey)
    if (fNextLineOfKey[static_cast<size_t>(line)] < 0)
      fLineCodes[static_cast<size_t>(line)] = KeyCode(KeyAt(line));
}

void TCheckListEditor::CheckNamedLines(TCheckListBox& list, std::string_view text) {
  IndexKeys(list);
  fTicks.assign(static_cast<size_t>(list.Count()), 0);
  if (!text.empty()) TickNamedLines(text);
  list.SetCheckedLines(fTicks);
  fTicksVersion = list.ChecksVersion();
}

void TCheckListEditor::TickNamedLines(std::string_view text) {
  const uint64_t* const codes = fLineCodes.data();
  char* const ticks = fTicks.data();
  const auto count = static_cast<int>(fTicks.size());
  TLineGuess guess;
  TCommaScan commas(text);
  for (size_t start = 0;;) {
    const size_t end = commas.Next();
    const std::string_view key(text.data() + start, end - start);
    const uint64_t code = PieceCode(text, start, end);
    const auto sameShortKey = [&](int line) { return codes[line] == code; };
    const auto sameLongKey = [&](int line) {
      return codes[line] == kLongKey && SameKey(KeyAt(line), key);
    };
    const int own =
        code == kLongKey ? guess.Try(count, sameLongKey) : guess.Try(count, sameShortKey);
    if (own >= 0) {
      ticks[own] = 1;
    } else {
      const int id = fKeyIds.Find(key);
      for (int line = id < 0 ? -1 : fFirstLineOfKey[static_cast<size_t>(id)]; line >= 0;
           line = fNextLineOfKey[static_cast<size_t>(line)])
        ticks[line] = 1;
      if (id >= 0) guess.Found(fFirstLineOfKey[static_cast<size_t>(id)]);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
}

void TCheckListEditor::SetHeight(int Height) {
  TCheckListBox* list = List("SetHeight");
  TGuardedFieldEditor::SetHeight(Height);
  list->SetHeight(Height - CaptionLineHeight);
}

void TCheckListEditor::SetReadOnly(bool Value) {
  TCheckListBox* list = List("SetReadOnly");
  TCaptionedFieldEditor::SetReadOnly(Value);
  list->SetAllEnabled(!Value);
  list->SetEnabled(!Value);
}

void TCheckListEditor::setCheckedAll(bool Value) {
  List("setCheckedAll")->SetAllChecked(Value);
}

void TCheckListEditor::Changed() {
  SendChanged(List("Changed"));
}

void TCheckListEditor::MouseMove(TObject*, TShiftState, int X, int Y) {
  FOldLstFieldsIndex = ShowLongLineHint(*List("MouseMove"), X, Y, FOldLstFieldsIndex, 15);
}

void TCheckListEditor::chkListClickCheck(TObject*) {
  Changed();
}

void TCheckListEditor::N1Click(TObject*) {
  setCheckedAll(true);
  Changed();
}

void TCheckListEditor::N2Click(TObject*) {
  setCheckedAll(false);
  Changed();
}
