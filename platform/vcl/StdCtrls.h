// The standard controls: labels, edits, memos, buttons, check boxes, combo boxes, list boxes
// and group boxes. Setting values in code fires what the VCL's controls fire (see docs/vcl.md);
// the User* operations act as a person does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vcl/Controls.h"

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
enum class TComboBoxStyle {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};
enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

inline constexpr char32_t kBackspaceKey = 8;
inline constexpr char32_t kEnterKey = 13;
inline constexpr char32_t kEscapeKey = 27;

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  std::string ClassName() const override { return "TLabel"; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return fLayout; }
  void SetLayout(TTextLayout value) { fLayout = value; }
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool value) { fTransparent = value; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool value);
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* control);
  void Loaded() override;
  void DescribeState(TComponentState& out) const override;

 protected:
  void TextChanged() override { AdjustSize(); }
  // AutoSize: the caption's lines measured with the font (an empty caption as one blank);
  // a right-aligned label keeps its right edge; WordWrap keeps the width and wraps at it.
  void AdjustSize() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TAlignment fAlignment = TAlignment::taLeftJustify;
  TTextLayout fLayout = TTextLayout::tlTop;
  bool fTransparent = false;
  bool fWordWrap = false;
  bool fShowAccelChar = true;
  TWinControl* fFocusControl = nullptr;  // borrowed, cleared by free notification
};

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  std::string ClassName() const override { return "TCustomEdit"; }

  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int value) { fMaxLength = value; }
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value) { fReadOnly = value; }
  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool value) { fAutoSelect = value; }
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase value);
  char32_t PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(char32_t value) { fPasswordChar = value; }
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle value) { fBorderStyle = value; }
  TBevelCut BevelInner() const { return fBevelInner; }
  void SetBevelInner(TBevelCut value) { fBevelInner = value; }
  TBevelCut BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TBevelCut value) { fBevelOuter = value; }
  TBevelKind BevelKind() const { return fBevelKind; }
  void SetBevelKind(TBevelKind value) { fBevelKind = value; }
  // True once the user changed the text; a text set in code clears it.
  bool Modified() const { return fModified; }
  void SetModified(bool value) { fModified = value; }

  // --- selection, in code points of the text ---
  int SelStart() const { return fSelStart; }
  void SetSelStart(int value);
  int SelLength() const { return fSelLength; }
  void SetSelLength(int value);
  std::string SelText() const;
  void SelectAll();
  void ClearSelection();

  // --- undo: one level, as the system's edit control ---
  // A text set in code empties the buffer; a user's typing (each User* call is one run of
  // typing) keeps the text before it. Undo swaps back to it, fires OnChange, and can itself
  // be undone.
  bool CanUndo() const { return fUndo.has_value(); }
  void Undo();
  void ClearUndo();

  void DescribeState(TComponentState& out) const override;
  // With AutoSelect, focus that arrives otherwise than by a click selects the whole text.
  void DoEnter() override;

  // The user types text at the caret, replacing the selection, one key press at a time
  // through OnKeyPress (which may change or swallow a key).
  void UserType(const std::string& text);
  // The user pastes text over the whole text (select all, paste): no key presses, but the
  // characters typing would refuse are dropped, MaxLength and CharCase apply, and the text
  // before the paste is the undo point, so OnChange may undo it as it undoes typing.
  void UserPaste(const std::string& text);

  TNotifyEvent OnChange;

 protected:
  // OnChange after CM_CHANGED, as the VCL's Change; not while loading.
  virtual void Change();
  void TextChanged() override;
  void KeyPress(char32_t key) override;
  // Left, Right, Home and End move the caret (with Shift they extend the selection); Delete
  // deletes the selection or the character after the caret.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  // A read-only edit refuses typed characters and Delete (EInvalidOperation); the caret may
  // still move in it.
  void CheckUserKey(uint16_t key, char32_t ch) const override;
  // The caret position a move by step (-1 or 1) from caret gives; a masked edit skips its
  // literals.
  virtual int CaretStep(int caret, int step) const;
  // The Delete key without a selection: deletes the character after the caret.
  virtual void DeleteForward();
  void UserFocus() override;
  // Where a text set in code leaves the caret: after the text, so that typing appends.
  virtual int EndCaret() const;
  // Replaces the text by the user's edit: the undo point is kept, Modified set, the caret
  // placed, OnChange fired.
  void ApplyUserEdit(const std::string& text, int caret);
  // The same for count code points from start replaced by with: in place, so that a key costs
  // the same whatever the text's length.
  void ReplaceByUser(int start, int count, const std::string& with, int caret);
  // The text's length in code points.
  int TextLength() const { return TextInfo().length; }
  bool MayEdit() const { return !fReadOnly; }
  // Raises EInvalidOperation naming the edit and the action when it is read-only.
  void CheckMayEdit(const char* action) const;
  char32_t ApplyCharCase(char32_t key) const;
  // Whether a typed or pasted character may enter the text.
  virtual bool AcceptsChar(char32_t key) const { return key >= 32; }
  // The text a paste of chars over the whole text gives, and the caret after it. A single-line
  // edit takes the first line only.
  virtual std::string PastedText(const std::u32string& chars, int& caret) const;

 private:
  int fMaxLength = 0;
  bool fReadOnly = false;
  bool fAutoSelect = true;
  TEditCharCase fCharCase = TEditCharCase::ecNormal;
  char32_t fPasswordChar = 0;
  TBorderStyle fBorderStyle = TBorderStyle::bsSingle;
  TBevelCut fBevelInner = TBevelCut::bvRaised;
  TBevelCut fBevelOuter = TBevelCut::bvLowered;
  TBevelKind fBevelKind = TBevelKind::bkNone;
  bool fModified = false;
  int fSelStart = 0;
  int fSelLength = 0;
  bool fCaretAtStart = false;  // a Shift move left the caret at the selection's start
  // What the text holds, for the text of version (TextVersion).
  struct TTextInfo {
    std::uint64_t version = ~std::uint64_t{0};
    int length = 0;     // code points
    bool valid = true;  // valid UTF-8
  };
  const TTextInfo& TextInfo() const;
  // The byte offset of code point index of the text, which is valid UTF-8.
  size_t ByteOffset(int index) const;
  // Keeps the text before the run of typing, about to have count bytes at offset replaced by
  // withSize bytes: at the run's first edit, the bytes replaced; later, what the run had not
  // changed yet of the span the edit reaches.
  void KeepUndoPoint(size_t offset, size_t count, size_t withSize);
  // Moves the caret to caret; with extend the selection runs from its other end to there.
  void MoveCaret(int caret, bool extend);
  // Ends a user's edit: Modified set, the caret placed, OnChange fired.
  void EndUserEdit(int caret);

  // The text before the run of typing, kept as the part that differs from the text now: the
  // bytes reversed(Front) + Back stood where Length bytes from Offset stand now. An edit next to
  // that part adds to one of its ends, so that a key costs the same whatever the text's length.
  struct TUndoPoint {
    size_t Offset = 0;
    size_t Length = 0;
    std::string Front;  // reversed, so that edits before the part append to it
    std::string Back;
    std::string Bytes() const;
  };
  std::optional<TUndoPoint> fUndo;
  mutable TTextInfo fTextInfo;
  bool fTypingRun = false;     // inside one User* call whose undo point is already kept
  bool fFocusByClick = false;  // the focus arrives from a click: no AutoSelect
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  std::string ClassName() const override { return "TEdit"; }
};

// A multi-line edit; Lines and Text are two views of one text.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner);
  std::string ClassName() const override { return "TMemo"; }
  TStrings& Lines() { return fLines; }
  const TStrings& Lines() const { return fLines; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool value) { fWordWrap = value; }
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle value) { fScrollBars = value; }

 protected:
  void TextChanged() override;
  void KeyPress(char32_t key) override;
  // Every line of the pasted text.
  std::string PastedText(const std::u32string& chars, int& caret) const override;

 private:
  TStringList fLines;
  bool fSyncing = false;
  bool fWordWrap = true;
  TScrollStyle fScrollBars = TScrollStyle::ssNone;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  std::string ClassName() const override { return "TButton"; }
  int ModalResult() const { return fModalResult; }
  void SetModalResult(int value) { fModalResult = value; }
  bool Default() const { return fDefault; }
  void SetDefault(bool value) { fDefault = value; }
  bool Cancel() const { return fCancel; }
  void SetCancel(bool value) { fCancel = value; }
  // Sets the form's ModalResult when the button has one, then fires OnClick.
  void Click() override;
  void DescribeState(TComponentState& out) const override;

 private:
  int fModalResult = 0;
  bool fDefault = false;
  bool fCancel = false;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TCheckBox"; }
  bool Checked() const { return fState == TCheckBoxState::cbChecked; }
  // Fires OnClick (after CM_CHANGED) when the state changes, as the VCL's check box does.
  void SetChecked(bool value);
  TCheckBoxState State() const { return fState; }
  void SetState(TCheckBoxState state);
  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool value) { fAllowGrayed = value; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }
  void DescribeState(TComponentState& out) const override;

 protected:
  void Click() override;
  // Unchecked -> grayed (with AllowGrayed) or checked -> unchecked; grayed -> checked.
  void DoUserClick() override;
  void KeyPress(char32_t key) override;

 private:
  TCheckBoxState fState = TCheckBoxState::cbUnchecked;
  bool fAllowGrayed = false;
  TAlignment fAlignment = TAlignment::taRightJustify;
};

class TCustomListBox;

// The items of a list box: each line's text, object, selection and check state stay in its
// slot, so inserting, deleting, moving and exchanging lines keeps them aligned.
class TListBoxStrings : public TStrings {
 public:
  explicit TListBoxStrings(TCustomListBox& owner) : fOwner(owner) {}
  int Count() const override;
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& text) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const std::string& text) override;
  void InsertObject(int index, const std::string& text, TObject* object) override;
  int Add(const std::string& text) override;
  int AddObject(const std::string& text, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;

 private:
  TCustomListBox& fOwner;
};

class TCustomListBox : public TWinControl {
 public:
  explicit TCustomListBox(TComponent* owner);
  std::string ClassName() const override { return "TCustomListBox"; }

  TStrings& Items() { return fStrings; }
  const TStrings& Items() const { return fStrings; }
  // The selected line (the first one with MultiSelect), or -1; setting it fires nothing.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool value);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  bool Sorted() const { return fSorted; }
  void SetSorted(bool value);
  int ItemHeight() const { return fItemHeight; }
  void SetItemHeight(int value) { fItemHeight = value > 0 ? value : fItemHeight; }
  int TopIndex() const { return fTopIndex; }
  void SetTopIndex(int value);
  TListBoxStyle Style() const { return fStyle; }
  void SetStyle(TListBoxStyle value) { fStyle = value; }
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle value) { fBorderStyle = value; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // Adds a line of that text, at the end or, sorted, in its place: what Items().AddObject
  // does, the text appended to the lines' block. Gives its index.
  int AddItem(std::string_view text, TObject* object);
  // Room for count lines whose texts take textBytes, so that adding them moves none.
  void ReserveItems(int count, size_t textBytes = 0) {
    fItems.reserve(static_cast<size_t>(std::max(count, 0)));
    fStates.reserve(fItems.capacity());
    fTexts.reserve(fTexts.size() + textBytes);
  }
  // The text and the object of line index, as Items() gives them, without a virtual call (the
  // text as a view: no string is made of it).
  std::string_view ItemText(int index) const { return TextOf(Item(index)); }
  TObject* ItemObject(int index) const { return Item(index).object; }
  // Changes whenever a line is added, removed or moved, or given another text or object: what
  // was read of the lines' order stands while it is the same.
  uint64_t LinesVersion() const { return fLinesVersion; }
  // Puts the lines in the given order in one pass: order[k] is the present index of the line
  // that goes to place k, every index once (else EStringListError and nothing changes). Each
  // line keeps its text, object, selection and check and enabled states.
  void ReorderItems(const std::vector<int>& order);
  // ReorderItems for an order its maker built from every index once: the indexes are checked to
  // be in range, not to be named once, which costs a look-up per line.
  void ReorderPermutation(const std::vector<int>& order);

  // Inside the border, less the vertical scroll bar when the lines do not fit.
  TRect ClientRect() const override;
  // The line at the client point: -1 outside the client area; below the last line -1 with
  // existing, otherwise Count().
  int ItemAtPos(TPoint pos, bool existing) const;
  int ItemAtPos(int x, int y, bool existing) const { return ItemAtPos(TPoint{x, y}, existing); }
  TRect ItemRect(int index) const;
  void Clear() { fStrings.Clear(); }

  void DescribeState(TComponentState& out) const override;

  // The user clicks line index: it becomes the only selected line, OnClick fires. Index -1 is
  // the click with Ctrl held on the selected line, which leaves no line selected.
  void UserSelect(int index);

 protected:
  friend class TListBoxStrings;
  // A line's text is length bytes from start in the list box's block of texts (fTexts), so that
  // adding a line allocates nothing of its own; a text given as a string (Put) or read as one
  // (Get, which hands out a string) is the line's own string from then on, kept by slot apart
  // (fOwnTexts). 24 bytes a line and nothing to free per line; its check state is kept apart
  // (fStates), so that setting or reading every line's state reads one byte a line.
  struct TListItem {
    TListItem(uint32_t start, uint32_t length, TObject* object)
        : object(object), start(start), length(length) {}
    TObject* object = nullptr;  // borrowed: item objects belong to whoever put them there
    uint32_t start = 0;
    uint32_t length = 0;  // 0 once the text is own and the span dropped
    bool selected = false;
    bool enabled = true;
    mutable bool own = false;  // the text is the string fOwnTexts holds for its slot
  };
  std::string_view TextOf(const TListItem& item) const {
    if (item.own) return *fOwnTexts[SlotOfItem(item)];
    return {fTexts.data() + item.start, item.length};
  }
  TListItem& Item(int index) {
    CheckIndex(index);
    return fItems[SlotOf(index)];
  }
  const TListItem& Item(int index) const {
    CheckIndex(index);
    return fItems[SlotOf(index)];
  }
  TCheckBoxState& StateOf(int index) {
    CheckIndex(index);
    return fStates[SlotOf(index)];
  }
  TCheckBoxState StateOf(int index) const {
    CheckIndex(index);
    return fStates[SlotOf(index)];
  }
  // Calls visit(state) with each line's check state in the lines' order, the states and the
  // slots read through locals.
  template <class TVisit>
  void ForEachState(TVisit&& visit) const {
    VisitInOrder(*this, fStates.data(), visit);
  }
  template <class TVisit>
  void ForEachState(TVisit&& visit) {
    VisitInOrder(*this, fStates.data(), visit);
  }
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) RaiseIndexError(index);
  }
  // The check states by slot and the slot of each index (nullptr while every line stands in its
  // own), for a pass that sets many lines' states: valid until a line is added, removed or moved.
  struct TStateSlots {
    TCheckBoxState* states;
    const uint32_t* slots;
    int count;
  };
  TStateSlots StateSlots() {
    return {fStates.data(), fSlots.empty() ? nullptr : fSlots.data(), Count()};
  }
  [[noreturn]] void RaiseIndexError(int index) const;
  int InsertItem(int index, TListItem item);
  // A line of that text (appended to the block) and object, not yet in the list.
  TListItem NewItem(std::string_view text, TObject* object);
  // A press on a line selects it, as the list does before a drag starts from it.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // Up, Down, Home, End, Page Up and Page Down select another line and fire OnClick.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void SelectOnly(int index);
  void SetItemSelected(TListItem& item, bool value) {
    fSelectedCount += static_cast<int>(value) - static_cast<int>(item.selected);
    item.selected = value;
  }
  void SetItemEnabledState(TListItem& item, bool value) {
    fDisabledCount += static_cast<int>(item.enabled) - static_cast<int>(value);
    item.enabled = value;
  }
  // Enables or disables every line.
  void SetAllItemsEnabled(bool value);
  virtual void DescribeItem(const TListItem& item, TCheckBoxState state, TItemState& out) const;

 private:
  int SortedPosition(std::string_view text) const;
  // ReorderItems' pass; kCheckRepeats refuses an index named twice.
  template <bool kCheckRepeats>
  void Reorder(const std::vector<int>& order);
  // Puts a new line, made of args, unchecked in the next slot: room for both its record and its
  // state is made first, so that neither is added without the other.
  template <class... TArgs>
  void AppendSlot(TArgs&&... args) {
    if (fItems.size() == fItems.capacity() || fStates.size() == fStates.capacity()) GrowSlots();
    fItems.emplace_back(std::forward<TArgs>(args)...);
    fStates.push_back(TCheckBoxState::cbUnchecked);
  }
  void GrowSlots();
  // Appends text to the lines' block; gives where it starts there.
  uint32_t AppendText(std::string_view text);
  void LinesChanged() { ++fLinesVersion; }
  size_t SlotOfItem(const TListItem& item) const {
    return static_cast<size_t>(&item - fItems.data());
  }
  // The slot in fItems of the line at index.
  size_t SlotOf(int index) const {
    return fSlots.empty() ? static_cast<size_t>(index) : fSlots[static_cast<size_t>(index)];
  }
  // The slots made, one per line, before lines first change places.
  void MakeSlots();
  // The line's text as a string, made once from its span.
  const std::string& TextString(const TListItem& item) const;
  // The own string of the line, made empty when it has none.
  std::string& OwnText(const TListItem& item) const;
  void PutText(TListItem& item, const std::string& text);
  void DeleteItem(int index);
  void ClearItems();
  // Copies the live spans into a new block once the dropped ones take more than half of it, so
  // that lines added and removed in turn do not grow it without end.
  void CompactTexts();
  // Visits what items holds by slot in the lines' order, of a list box or a constant one.
  template <class TSelf, class T, class TVisit>
  static void VisitInOrder(TSelf& self, T* const items, TVisit& visit) {
    const size_t count = self.fItems.size();
    if (self.fSlots.empty()) {
      for (size_t i = 0; i < count; ++i) visit(items[i]);
      return;
    }
    const uint32_t* const slots = self.fSlots.data();
    for (size_t i = 0; i < count; ++i) visit(items[slots[i]]);
  }
  // The lines in the order added, each staying in its slot while the lines change places, and
  // per index the slot of the line standing there, none while every line stands in its own:
  // moving and reordering lines moves slot numbers, not lines.
  std::vector<TListItem> fItems;
  std::vector<TCheckBoxState> fStates;  // by slot, as fItems
  std::vector<uint32_t> fSlots;
  // By slot, the lines' own texts: none until a text is first own, then as many as the lines
  // added since, at least up to that line's slot.
  mutable std::vector<std::unique_ptr<std::string>> fOwnTexts;
  std::string fTexts;       // the lines' texts, one after the other
  size_t fDroppedText = 0;  // the bytes of fTexts no line spans any more
  // The lines selected, so that selecting a line in a list with none selected, or asking for
  // the selected line there, reads no line; the lines disabled, likewise for enabling every line.
  int fSelectedCount = 0;
  int fDisabledCount = 0;
  uint64_t fLinesVersion = 0;
  TListBoxStrings fStrings{*this};
  bool fMultiSelect = false;
  bool fSorted = false;
  int fItemHeight = 16;
  int fTopIndex = 0;
  TListBoxStyle fStyle = TListBoxStyle::lbStandard;
  TBorderStyle fBorderStyle = TBorderStyle::bsSingle;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
  std::string ClassName() const override { return "TListBox"; }
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  std::string ClassName() const override { return "TComboBox"; }
  TStrings& Items() { return fItems; }
  const TStrings& Items() const { return fItems; }
  // -1 or a line of Items; setting it in code shows that line's text and fires nothing.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // With csDropDownList the text is the selected line's.
  std::string Text() const override;
  TComboBoxStyle Style() const { return fStyle; }
  void SetStyle(TComboBoxStyle value) { fStyle = value; }
  int DropDownCount() const { return fDropDownCount; }
  void SetDropDownCount(int value) { fDropDownCount = value; }
  bool Sorted() const { return fSorted; }
  void SetSorted(bool value);
  int ItemHeight() const { return fItemHeight; }
  void SetItemHeight(int value) { fItemHeight = value; }
  void DescribeState(TComponentState& out) const override;

  // The user picks line index from the list: OnClick, then OnSelect, or OnChange without one.
  void UserSelect(int index);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

 protected:
  virtual void Change();
  // Up and Down pick the line above or below, as the user's pick from the list.
  void KeyDown(uint16_t& key, TShiftState shift) override;

 private:
  // Shows line index and fires what the user's pick fires.
  void PickLine(int index);
  TStringList fItems;
  int fItemIndex = -1;
  TComboBoxStyle fStyle = TComboBoxStyle::csDropDown;
  int fDropDownCount = 8;
  bool fSorted = false;
  int fItemHeight = 13;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);
  std::string ClassName() const override { return "TGroupBox"; }
  // Below the caption line and inside the frame.
  TRect AlignRect() const override;
  void DescribeState(TComponentState& out) const override;
};
