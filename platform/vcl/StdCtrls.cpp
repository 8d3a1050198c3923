// The standard controls: labels, edits, memos, buttons, check boxes, combo and list boxes.
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <utility>

#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Greedy wrapping at blanks; a word wider than the width stands alone on its line.
int WrappedLineCount(const std::string& line, int width, const TCanvas& canvas) {
  int count = 1;
  std::string current;
  size_t pos = 0;
  while (pos <= line.size()) {
    size_t blank = line.find(' ', pos);
    std::string word =
        line.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
    std::string candidate = current.empty() ? word : current + " " + word;
    if (!current.empty() && canvas.TextWidth(candidate) > width) {
      ++count;
      current = word;
    } else {
      current = candidate;
    }
    if (blank == std::string::npos) break;
    pos = blank + 1;
  }
  return count;
}

}  // namespace

// --- TLabel ---

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment value) {
  fAlignment = value;
}

void TLabel::SetWordWrap(bool value) {
  fWordWrap = value;
  AdjustSize();
}

void TLabel::SetShowAccelChar(bool value) {
  fShowAccelChar = value;
  AdjustSize();
}

void TLabel::SetFocusControl(TWinControl* control) {
  fFocusControl = control;
  if (control) FreeNotification(control);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == fFocusControl) fFocusControl = nullptr;
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!AutoSize() || Loading()) return;
  std::string shown = fShowAccelChar ? StripHotkey(Caption()) : Caption();
  if (shown.empty()) shown = " ";
  const TCanvas& canvas = Canvas();
  int lineHeight = canvas.TextHeight(shown);
  int lines = 0;
  int width = 0;
  for (const std::string& line : LinesOf(shown)) {
    lines += fWordWrap ? WrappedLineCount(line, Width(), canvas) : 1;
    width = std::max(width, canvas.TextWidth(line));
  }
  if (fWordWrap) width = Width();
  int left = fAlignment == TAlignment::taRightJustify ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, lines * lineHeight);
}

void TLabel::DescribeState(TComponentState& out) const {
  TGraphicControl::DescribeState(out);
  out.caption = Caption();
  // The font it is drawn in: a label's font shows what the user chose (the font editor).
  static const std::pair<TFontStyle, const char*> kStyles[] = {
      {TFontStyle::fsBold, "bold"},
      {TFontStyle::fsItalic, "italic"},
      {TFontStyle::fsUnderline, "underline"},
      {TFontStyle::fsStrikeOut, "strikeout"}};
  std::string style;
  for (const auto& [flag, name] : kStyles)
    if (Font().Style().Contains(flag)) style += (style.empty() ? "" : ",") + std::string(name);
  out.extra.emplace_back("fontName", Font().Name());
  out.extra.emplace_back("fontSize", std::to_string(Font().Size()));
  out.extra.emplace_back("fontHeight", std::to_string(Font().Height()));
  out.extra.emplace_back("fontStyle", style);
  out.extra.emplace_back("fontColor", std::to_string(Font().Color()));
}

// --- TCustomEdit ---

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  fCharCase = value;
  if (value == TEditCharCase::ecUpperCase) SetText(AnsiUpperCase(Text()));
  if (value == TEditCharCase::ecLowerCase) SetText(AnsiLowerCase(Text()));
}

void TCustomEdit::SetSelStart(int value) {
  fSelStart = std::clamp(value, 0, TextLength());
  fSelLength = 0;
  fCaretAtStart = false;
}

void TCustomEdit::SetSelLength(int value) {
  fSelLength = std::clamp(value, 0, TextLength() - fSelStart);
}

std::string TCustomEdit::SelText() const {
  return Utf8Copy(Caption(), fSelStart, fSelLength);
}

void TCustomEdit::SelectAll() {
  fSelStart = 0;
  fSelLength = TextLength();
  fCaretAtStart = false;
}

void TCustomEdit::ClearSelection() {
  if (fSelLength == 0 || !MayEdit()) return;
  fTypingRun = false;
  ReplaceByUser(fSelStart, fSelLength, "", fSelStart);
  fTypingRun = false;
}

// Swaps the part that differs: what stands now becomes the undo point.
void TCustomEdit::Undo() {
  if (!fUndo) return;
  const size_t offset = fUndo->Offset;
  std::string before = fUndo->Bytes();
  std::string now = Caption().substr(offset, fUndo->Length);
  ReplaceTextBytes(offset, now.size(), before);
  const bool changed = before != now;
  fUndo = TUndoPoint{offset, before.size(), {}, std::move(now)};
  fTypingRun = false;
  fSelStart = std::min(fSelStart, TextLength());
  fSelLength = 0;
  if (changed) Change();
}

void TCustomEdit::ClearUndo() {
  fUndo.reset();
  fTypingRun = false;
}

void TCustomEdit::TextChanged() {
  fUndo.reset();
  fTypingRun = false;
  fModified = false;
  fSelStart = EndCaret();
  fSelLength = 0;
  Change();
}

void TCustomEdit::Change() {
  if (Loading()) return;
  Changed();
  if (OnChange) OnChange(this);
}

std::string TCustomEdit::TUndoPoint::Bytes() const {
  return std::string(Front.rbegin(), Front.rend()) + Back;
}

void TCustomEdit::KeepUndoPoint(size_t offset, size_t count, size_t withSize) {
  const std::string& text = Caption();
  if (!fTypingRun || !fUndo) {
    fUndo = TUndoPoint{offset, withSize, {}, text.substr(offset, count)};
    fTypingRun = true;
    return;
  }
  // The edit's span joins the part: the unchanged text between them goes to the part's ends.
  TUndoPoint& undo = *fUndo;
  const size_t partEnd = undo.Offset + undo.Length;
  const size_t from = std::min(offset, undo.Offset);
  const size_t to = std::max(offset + count, partEnd);
  undo.Front.append(text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - undo.Offset),
                    text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - from));
  undo.Back.append(text, partEnd, to - partEnd);
  undo.Offset = from;
  undo.Length = to - from - count + withSize;
}

void TCustomEdit::ApplyUserEdit(const std::string& text, int caret) {
  KeepUndoPoint(0, Caption().size(), text.size());
  StoreText(text);
  EndUserEdit(caret);
}

// Text that is not valid UTF-8 takes the long way: its bad bytes read as U+FFFD and are written
// so, as a decoded text writes them.
void TCustomEdit::ReplaceByUser(int start, int count, const std::string& with, int caret) {
  const TTextInfo info = TextInfo();
  if (!info.valid) {
    std::u32string text = Utf8Decode(Caption());
    text.replace(static_cast<size_t>(start), static_cast<size_t>(count), Utf8Decode(with));
    ApplyUserEdit(Utf8Encode(text), caret);
    return;
  }
  const size_t from = ByteOffset(start);
  const size_t to = ByteOffset(start + count);
  bool withValid = false;
  const int withLength = Utf8Length(with, withValid);
  KeepUndoPoint(from, to - from, with.size());
  ReplaceTextBytes(from, to - from, with);
  fTextInfo = {TextVersion(), info.length - count + withLength, withValid};
  EndUserEdit(caret);
}

void TCustomEdit::EndUserEdit(int caret) {
  fModified = true;
  fSelStart = std::clamp(caret, 0, TextLength());
  fSelLength = 0;
  fCaretAtStart = false;
  Change();
}

const TCustomEdit::TTextInfo& TCustomEdit::TextInfo() const {
  if (fTextInfo.version != TextVersion()) {
    fTextInfo.length = Utf8Length(Caption(), fTextInfo.valid);
    fTextInfo.version = TextVersion();
  }
  return fTextInfo;
}

// Counted from the nearer end, so that typing at either end scans nothing.
size_t TCustomEdit::ByteOffset(int index) const {
  const std::string& text = Caption();
  const auto continuation = [&text](size_t pos) {
    return (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
  };
  const int length = TextLength();
  size_t pos = 0;
  if (index <= length / 2) {
    for (int i = 0; i < index && pos < text.size(); ++i)
      for (++pos; pos < text.size() && continuation(pos);) ++pos;
    return pos;
  }
  pos = text.size();
  for (int i = length; i > index && pos > 0; --i)
    for (--pos; pos > 0 && continuation(pos);) --pos;
  return pos;
}

char32_t TCustomEdit::ApplyCharCase(char32_t key) const {
  switch (fCharCase) {
    case TEditCharCase::ecUpperCase:
      return UpperCaseChar(key);
    case TEditCharCase::ecLowerCase:
      return LowerCaseChar(key);
    default:
      return key;
  }
}

void TCustomEdit::KeyPress(char32_t key) {
  if (!MayEdit()) return;
  if (key == kBackspaceKey) {
    if (fSelLength > 0) {
      ReplaceByUser(fSelStart, fSelLength, "", fSelStart);
    } else if (fSelStart > 0) {
      ReplaceByUser(fSelStart - 1, 1, "", fSelStart - 1);
    }
    return;
  }
  if (!AcceptsChar(key)) return;  // other control keys do not edit a single-line text
  const int kept = TextLength() - fSelLength;
  if (fMaxLength > 0 && kept + 1 > fMaxLength) return;
  ReplaceByUser(fSelStart, fSelLength, Utf8Char(ApplyCharCase(key)), fSelStart + 1);
}

void TCustomEdit::UserFocus() {
  if (Focused()) return;
  fFocusByClick = true;
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{fFocusByClick};
  SetFocus();
}

int TCustomEdit::EndCaret() const {
  return TextLength();
}

void TCustomEdit::DoEnter() {
  if (fAutoSelect && !fFocusByClick) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::CheckMayEdit(const char* action) const {
  if (fReadOnly)
    throw EInvalidOperation(DisplayName() + ": cannot " + action + " a read-only edit");
}

std::string TCustomEdit::PastedText(const std::u32string& chars, int& caret) const {
  std::u32string text;
  for (char32_t key : chars) {
    if (key == U'\r' || key == U'\n') break;
    if (fMaxLength > 0 && static_cast<int>(text.size()) >= fMaxLength) break;
    if (AcceptsChar(key)) text.push_back(ApplyCharCase(key));
  }
  caret = static_cast<int>(text.size());
  return Utf8Encode(text);
}

void TCustomEdit::UserPaste(const std::string& text) {
  CheckUserAction("paste into");
  CheckMayEdit("paste into");
  UserFocus();
  int caret = 0;
  const std::string pasted = PastedText(Utf8Decode(text), caret);
  fTypingRun = false;
  if (pasted != Caption()) ApplyUserEdit(pasted, caret);
  fTypingRun = false;
}

void TCustomEdit::CheckUserKey(uint16_t key, char32_t ch) const {
  if (ch != 0 || key == VK_DELETE) CheckMayEdit("type into");
}

void TCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
  const bool extend = shift.Contains(TShiftKey::ssShift);
  const int caret = fCaretAtStart ? fSelStart : fSelStart + fSelLength;
  switch (key) {
    case VK_LEFT:
      MoveCaret(fSelLength > 0 && !extend ? fSelStart : CaretStep(caret, -1), extend);
      break;
    case VK_RIGHT:
      MoveCaret(fSelLength > 0 && !extend ? fSelStart + fSelLength : CaretStep(caret, 1), extend);
      break;
    case VK_HOME:
      MoveCaret(0, extend);
      break;
    case VK_END:
      MoveCaret(TextLength(), extend);
      break;
    case VK_DELETE:
      if (!MayEdit()) break;
      if (fSelLength > 0) {
        KeyPress(kBackspaceKey);  // deletes the selection, as Backspace does
      } else {
        DeleteForward();
      }
      break;
    default:
      break;
  }
}

void TCustomEdit::MoveCaret(int caret, bool extend) {
  caret = std::clamp(caret, 0, TextLength());
  const int anchor = !extend ? caret : fCaretAtStart ? fSelStart + fSelLength : fSelStart;
  fSelStart = std::min(anchor, caret);
  fSelLength = std::abs(caret - anchor);
  fCaretAtStart = caret < anchor;
}

int TCustomEdit::CaretStep(int caret, int step) const {
  return caret + step;
}

void TCustomEdit::DeleteForward() {
  if (fSelStart < TextLength()) ReplaceByUser(fSelStart, 1, "", fSelStart);
}

void TCustomEdit::UserType(const std::string& text) {
  CheckUserAction("type into");
  CheckMayEdit("type into");
  UserFocus();
  fTypingRun = false;
  for (char32_t key : Utf8Decode(text)) Perform(WM_CHAR, static_cast<intptr_t>(key));
  fTypingRun = false;
}

void TCustomEdit::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.text = Text();
  out.readOnly = fReadOnly;
  // The caret and the selection, in characters of the text as shown.
  out.extra.emplace_back("selStart", IntToStr(fSelStart));
  out.extra.emplace_back("selLength", IntToStr(fSelLength));
}

// --- TMemo ---

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 185, 89);
  fLines.OnChange = [this](TObject*) {
    if (fSyncing) return;
    fSyncing = true;
    SetText(fLines.Text());
    fSyncing = false;
  };
}

void TMemo::TextChanged() {
  if (!fSyncing) {
    fSyncing = true;
    fLines.SetText(Caption());
    fSyncing = false;
  }
  TCustomEdit::TextChanged();
}

void TMemo::KeyPress(char32_t key) {
  if (key == kEnterKey) {
    if (!MayEdit()) return;
    ReplaceByUser(SelStart(), SelLength(), "\r\n", SelStart() + 2);
  } else {
    TCustomEdit::KeyPress(key);
  }
  fSyncing = true;
  fLines.SetText(Caption());
  fSyncing = false;
}

std::string TMemo::PastedText(const std::u32string& chars, int& caret) const {
  std::u32string text;
  for (char32_t key : chars)
    if (AcceptsChar(key) || key == U'\r' || key == U'\n' || key == U'\t')
      text.push_back(ApplyCharCase(key));
  if (MaxLength() > 0 && static_cast<int>(text.size()) > MaxLength()) text.resize(MaxLength());
  caret = static_cast<int>(text.size());
  return Utf8Encode(text);
}

// --- TButton ---

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::Click() {
  if (fModalResult != 0) {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(fModalResult);
  }
  TWinControl::Click();
}

void TButton::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.caption = Caption();
}

// --- TCheckBox ---

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool value) {
  SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == TCheckBoxState::cbGrayed && !fAllowGrayed) fAllowGrayed = true;
  if (state == fState) return;
  fState = state;
  Click();
}

void TCheckBox::Click() {
  if (Loading()) return;
  Changed();
  TWinControl::Click();
}

void TCheckBox::DoUserClick() {
  switch (fState) {
    case TCheckBoxState::cbUnchecked:
      SetState(fAllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
  }
}

void TCheckBox::KeyPress(char32_t key) {
  if (key == U' ') DoUserClick();
}

void TCheckBox::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.caption = Caption();
  out.checked = Checked();
}

// --- TListBoxStrings ---

int TListBoxStrings::Count() const {
  return fOwner.Count();
}

const std::string& TListBoxStrings::Get(int index) const {
  return fOwner.TextString(fOwner.Item(index));
}

void TListBoxStrings::Put(int index, const std::string& text) {
  fOwner.PutText(fOwner.Item(index), text);
  fOwner.LinesChanged();
}

TObject* TListBoxStrings::GetObject(int index) const {
  return fOwner.Item(index).object;
}

void TListBoxStrings::PutObject(int index, TObject* object) {
  fOwner.Item(index).object = object;
  fOwner.LinesChanged();
}

void TListBoxStrings::Insert(int index, const std::string& text) {
  InsertObject(index, text, nullptr);
}

void TListBoxStrings::InsertObject(int index, const std::string& text, TObject* object) {
  fOwner.InsertItem(index, fOwner.NewItem(text, object));
}

int TListBoxStrings::Add(const std::string& text) {
  return AddObject(text, nullptr);
}

int TListBoxStrings::AddObject(const std::string& text, TObject* object) {
  return fOwner.AddItem(text, object);
}

void TListBoxStrings::Delete(int index) {
  fOwner.DeleteItem(index);
  fOwner.LinesChanged();
  fOwner.SetTopIndex(fOwner.fTopIndex);
}

void TListBoxStrings::Clear() {
  fOwner.ClearItems();
  fOwner.LinesChanged();
  fOwner.fTopIndex = 0;
}

void TListBoxStrings::Exchange(int index1, int index2) {
  fOwner.CheckIndex(index1);
  fOwner.CheckIndex(index2);
  fOwner.MakeSlots();
  std::swap(fOwner.fSlots[static_cast<size_t>(index1)], fOwner.fSlots[static_cast<size_t>(index2)]);
  fOwner.LinesChanged();
}

void TListBoxStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  fOwner.CheckIndex(curIndex);
  fOwner.CheckIndex(newIndex);
  fOwner.MakeSlots();
  auto& slots = fOwner.fSlots;
  const uint32_t slot = slots[static_cast<size_t>(curIndex)];
  slots.erase(slots.begin() + curIndex);
  slots.insert(slots.begin() + newIndex, slot);
  fOwner.LinesChanged();
}

// --- TCustomListBox ---

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  SetTabStop(true);
}

void TCustomListBox::RaiseIndexError(int index) const {
  throw EStringListError(DisplayName() + ": list index out of bounds (" + std::to_string(index) +
                         ")");
}

int TCustomListBox::AddItem(std::string_view text, TObject* object) {
  if (fSorted) return InsertItem(SortedPosition(text), NewItem(text, object));
  const uint32_t start = AppendText(text);
  if (!fSlots.empty()) fSlots.push_back(static_cast<uint32_t>(fItems.size()));
  AppendSlot(start, static_cast<uint32_t>(text.size()), object);
  LinesChanged();
  return Count() - 1;
}

void TCustomListBox::GrowSlots() {
  const size_t room = std::max<size_t>(8, 2 * fItems.size());
  fItems.reserve(room);
  fStates.reserve(room);
}

uint32_t TCustomListBox::AppendText(std::string_view text) {
  const size_t start = fTexts.size();
  if (start + text.size() > std::numeric_limits<uint32_t>::max())
    throw EStringListError(DisplayName() + ": the lines' texts exceed 4 GiB");
  fTexts.append(text);
  return static_cast<uint32_t>(start);
}

TCustomListBox::TListItem TCustomListBox::NewItem(std::string_view text, TObject* object) {
  const uint32_t start = AppendText(text);
  return {start, static_cast<uint32_t>(text.size()), object};
}

std::string& TCustomListBox::OwnText(const TListItem& item) const {
  const size_t slot = SlotOfItem(item);
  if (fOwnTexts.size() <= slot) fOwnTexts.resize(fItems.size());
  std::unique_ptr<std::string>& own = fOwnTexts[slot];
  if (!own) own = std::make_unique<std::string>();
  item.own = true;
  return *own;
}

const std::string& TCustomListBox::TextString(const TListItem& item) const {
  if (item.own) return *fOwnTexts[SlotOfItem(item)];
  const std::string_view span = TextOf(item);
  return OwnText(item).assign(span);
}

void TCustomListBox::PutText(TListItem& item, const std::string& text) {
  OwnText(item) = text;
  fDroppedText += std::exchange(item.length, 0);
  CompactTexts();
}

void TCustomListBox::DeleteItem(int index) {
  CheckIndex(index);
  const size_t slot = SlotOf(index);
  fDroppedText += fItems[slot].length;
  SetItemSelected(fItems[slot], false);
  SetItemEnabledState(fItems[slot], true);
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(slot));
  fStates.erase(fStates.begin() + static_cast<std::ptrdiff_t>(slot));
  if (slot < fOwnTexts.size())
    fOwnTexts.erase(fOwnTexts.begin() + static_cast<std::ptrdiff_t>(slot));
  if (!fSlots.empty()) {
    fSlots.erase(fSlots.begin() + index);
    for (uint32_t& later : fSlots) later -= later > slot ? 1 : 0;
  }
  CompactTexts();
}

void TCustomListBox::ClearItems() {
  fItems.clear();
  fStates.clear();
  fSlots.clear();
  fOwnTexts.clear();
  fTexts = std::string();
  fDroppedText = 0;
  fSelectedCount = 0;
  fDisabledCount = 0;
}

void TCustomListBox::CompactTexts() {
  if (fItems.empty()) return ClearItems();
  if (fDroppedText <= fTexts.size() / 2) return;
  std::string texts;
  texts.reserve(fTexts.size() - fDroppedText);
  for (TListItem& item : fItems) {
    if (item.length == 0) continue;
    const size_t start = texts.size();
    texts.append(fTexts, item.start, item.length);
    item.start = static_cast<uint32_t>(start);
  }
  fTexts = std::move(texts);
  fDroppedText = 0;
}

int TCustomListBox::InsertItem(int index, TListItem item) {
  if (index < 0 || index > Count()) {  // one past the last line adds
    fDroppedText += item.length;       // its text stays in the block until compacted
    RaiseIndexError(index);
  }
  if (index != Count()) MakeSlots();
  if (!fSlots.empty()) fSlots.insert(fSlots.begin() + index, static_cast<uint32_t>(fItems.size()));
  AppendSlot(item);
  LinesChanged();
  return index;
}

void TCustomListBox::MakeSlots() {
  if (!fSlots.empty()) return;
  fSlots.resize(fItems.size());
  std::iota(fSlots.begin(), fSlots.end(), 0u);
}

void TCustomListBox::ReorderItems(const std::vector<int>& order) {
  Reorder<true>(order);
}

void TCustomListBox::ReorderPermutation(const std::vector<int>& order) {
  Reorder<false>(order);
}

template <bool kCheckRepeats>
void TCustomListBox::Reorder(const std::vector<int>& order) {
  const size_t count = fItems.size();
  if (order.size() != count)
    throw EStringListError(DisplayName() + ": a reorder names " + std::to_string(order.size()) +
                           " lines of " + std::to_string(count));
  // One pass checks the order and makes the new slots: the slots are a permutation of the lines,
  // so a slot named twice is a line named twice. The loop reads through locals: a byte store may
  // alias anything it would otherwise read from memory anew.
  const int* const from = order.data();
  const uint32_t* const present = fSlots.empty() ? nullptr : fSlots.data();
  std::vector<char> marks(kCheckRepeats ? count : 0, 0);  // bytes, by slot: no bit shifts and masks
  char* const named = marks.data();
  std::vector<uint32_t> slots(count);
  uint32_t* const to = slots.data();
  for (size_t i = 0; i < count; ++i) {
    const int index = from[i];
    if (static_cast<size_t>(index) >= count) RaiseIndexError(index);
    const uint32_t slot = present ? present[index] : static_cast<uint32_t>(index);
    if constexpr (kCheckRepeats) {
      if (named[slot])
        throw EStringListError(DisplayName() + ": a reorder names line " + std::to_string(index) +
                               " twice");
      named[slot] = 1;
    }
    to[i] = slot;
  }
  if (std::is_sorted(order.begin(), order.end())) return;  // every line in its place
  LinesChanged();
  // Only the slots move: the lines stay where they are.
  fSlots.swap(slots);
}

int TCustomListBox::SortedPosition(std::string_view text) const {
  int low = 0;  // the first line after text
  for (int high = Count(); low < high;) {
    const int middle = low + (high - low) / 2;
    if (CompareText(text, TextOf(fItems[SlotOf(middle)])) < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

void TCustomListBox::SetSorted(bool value) {
  fSorted = value;
  if (!fSorted) return;
  LinesChanged();
  MakeSlots();
  std::stable_sort(fSlots.begin(), fSlots.end(), [this](uint32_t a, uint32_t b) {
    return CompareText(TextOf(fItems[a]), TextOf(fItems[b])) < 0;
  });
}

int TCustomListBox::ItemIndex() const {
  if (fSelectedCount == 0) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (fItems[SlotOf(i)].selected) return i;
  }
  return -1;
}

void TCustomListBox::SetItemIndex(int index) {
  if (index != -1) CheckIndex(index);
  SelectOnly(index);
}

void TCustomListBox::SelectOnly(int index) {
  // Every line but the one at index is cleared, in whatever order the slots stand; with none
  // selected, no line is read.
  if (fSelectedCount > 0)
    for (TListItem& item : fItems) item.selected = false;
  fSelectedCount = 0;
  if (index >= 0 && index < Count()) SetItemSelected(fItems[SlotOf(index)], true);
}

void TCustomListBox::SetAllItemsEnabled(bool value) {
  if (value && fDisabledCount == 0) return;
  for (TListItem& item : fItems) item.enabled = value;
  fDisabledCount = value ? 0 : Count();
}

void TCustomListBox::SetMultiSelect(bool value) {
  fMultiSelect = value;
  if (!fMultiSelect) SelectOnly(ItemIndex());
}

bool TCustomListBox::Selected(int index) const {
  return Item(index).selected;
}

void TCustomListBox::SetSelected(int index, bool value) {
  if (fMultiSelect || !value) {
    SetItemSelected(Item(index), value);
  } else {
    SetItemIndex(index);
  }
}

int TCustomListBox::SelCount() const {
  return fSelectedCount;
}

void TCustomListBox::SetTopIndex(int value) {
  fTopIndex = std::clamp(value, 0, std::max(0, Count() - 1));
}

TRect TCustomListBox::ClientRect() const {
  int border = fBorderStyle == TBorderStyle::bsSingle ? 2 : 0;
  int width = std::max(0, Width() - 2 * border);
  int height = std::max(0, Height() - 2 * border);
  constexpr int kScrollBarWidth = 17;
  if (Count() * fItemHeight > height) width = std::max(0, width - kScrollBarWidth);
  return {0, 0, width, height};
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) const {
  if (!ClientRect().Contains(pos)) return -1;
  int index = fTopIndex + pos.Y / fItemHeight;
  if (index < Count()) return index;
  return existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(int index) const {
  int top = (index - fTopIndex) * fItemHeight;
  return {0, top, ClientWidth(), top + fItemHeight};
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  int index = ItemAtPos(x, y, true);
  if (button == TMouseButton::mbLeft && index >= 0) {
    SelectOnly(index);
    Click();
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomListBox::KeyDown(uint16_t& key, TShiftState shift) {
  const int page = ClientHeight() / fItemHeight;
  const int index = NavigatedIndex(key, ItemIndex(), Count(), page);
  if (index == ItemIndex()) return;
  SelectOnly(index);
  Click();
}

void TCustomListBox::UserSelect(int index) {
  CheckUserAction("select in");
  if (index != -1) CheckIndex(index);
  UserFocus();
  SelectOnly(index);
  Click();
}

void TCustomListBox::DescribeItem(const TListItem& item, TCheckBoxState, TItemState& out) const {
  out.text = TextOf(item);
  if (fMultiSelect) out.selected = item.selected;
}

void TCustomListBox::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.extra.emplace_back("dragMode",
                         DragMode() == TDragMode::dmAutomatic ? "dmAutomatic" : "dmManual");
  out.itemIndex = ItemIndex();
  std::vector<TItemState> items(fItems.size());
  for (int i = 0; i < Count(); ++i) {
    const size_t slot = SlotOf(i);
    DescribeItem(fItems[slot], fStates[slot], items[static_cast<size_t>(i)]);
  }
  out.items = std::move(items);
}

// --- TComboBox ---

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 21);
  SetColor(clWindow);
  SetTabStop(true);
}

int TComboBox::ItemIndex() const {
  return fItemIndex < fItems.Count() ? fItemIndex : -1;
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= fItems.Count()) {
    throw EStringListError(DisplayName() + ": list index out of bounds (" + std::to_string(index) +
                           ")");
  }
  fItemIndex = index;
  StoreText(index >= 0 ? fItems[index] : std::string());
}

std::string TComboBox::Text() const {
  if (fStyle == TComboBoxStyle::csDropDownList) {
    int index = ItemIndex();
    return index >= 0 ? fItems[index] : std::string();
  }
  return Caption();
}

void TComboBox::SetSorted(bool value) {
  fSorted = value;
  fItems.SetSorted(value);
}

void TComboBox::Change() {
  if (Loading()) return;
  Changed();
  if (OnChange) OnChange(this);
}

void TComboBox::UserSelect(int index) {
  CheckUserAction("select in");
  if (index < 0 || index >= fItems.Count()) {
    throw EStringListError(DisplayName() + ": list index out of bounds (" + std::to_string(index) +
                           ")");
  }
  UserFocus();
  PickLine(index);
}

void TComboBox::PickLine(int index) {
  SetItemIndex(index);
  Click();
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift) {
  if (key != VK_UP && key != VK_DOWN) return;
  const int index = NavigatedIndex(key, fItemIndex, fItems.Count(), 1);
  if (index != fItemIndex) PickLine(index);
}

void TComboBox::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.text = Text();
  out.itemIndex = ItemIndex();
  std::vector<TItemState> items;
  for (int i = 0; i < fItems.Count(); ++i) {
    TItemState item;
    item.text = fItems[i];
    items.push_back(std::move(item));
  }
  out.items = std::move(items);
}

// --- TGroupBox ---

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
}

TRect TGroupBox::AlignRect() const {
  TRect rect = ClientRect();
  rect.Top += TextHeightPx(Font().Size());
  return {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
}

void TGroupBox::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.caption = Caption();
}
