// The "checklistmoving" editor and its frame: a check list the user puts in his own order.
#include "package/lists/CheckListMovingRuntime.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "host/HostEnvironment.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/xml/XmlHelpers.h"

// The unit name the assertion messages of this unit quote.
constexpr const char* kUnitName = "client/RuntimeDesign/CheckListMoving";

using Checklistmoving::TListDragObject;

namespace {

const char* const kAllKeys = "-ALL-";

}  // namespace

// --- TframCheckListMoving ---

TframCheckListMoving* TframCheckListMoving::CreateCustom(TWinControl* AOwner,
                                                         const IXMLDOMElementPtr& Element,
                                                         TCustomFieldEditor* Editor) {
  return new TframCheckListMoving(AOwner, Element, Editor);
}

TframCheckListMoving::TframCheckListMoving(TWinControl* AOwner, const IXMLDOMElementPtr& Element,
                                           TCustomFieldEditor* Editor)
    : TOrderedListFrame(AOwner, "CheckListMovingRuntime", "chkList", Editor),
      chkList(FindChild<TCheckListBox>("chkList")),
      popMenu(FindChild<TPopupMenu>("popMenu")) {
  PublishHandlers();
  FMovingChecked = getAutoMoveFields();
  fLineCount = -1;
  fMaxLenStr = 1;
  fDefaultKeys = AttributeText(Element, "DEF_VALUE");
  fAllChecked = fDefaultKeys == kAllKeys;
  fCaptionStr = ParamCaption(Element);
  fElemParams = FirstElementByTagName(Element, "params");
  LoadList();
}

void TframCheckListMoving::PublishHandlers() {
  PublishHandler("chkListClickCheck", [this](TObject* s) { chkListClickCheck(s); });
  PublishHandler("N1Click", [this](TObject* s) { N1Click(s); });
  PublishHandler("N2Click", [this](TObject* s) { N2Click(s); });
  PublishHandler("chkListDragDrop",
                 [this](TObject* s, TObject* src, int x, int y) { chkListDragDrop(s, src, x, y); });
}

void TframCheckListMoving::LoadList() {
  Assert(fElemParams != nullptr, "Invalid XML task for the CheckList control",
         TSourcePosition::InUnit(kUnitName));
  lblCaption->SetCaption(fCaptionStr + ":");
  chkList->Clear();
  fLineIndex.Clear();
  fValuesList.SetText(AttributeTextView(fElemParams, "VALUES"));
  IXMLDOMNodeListPtr children = fElemParams->childNodes();
  // Per entry, whether many defaults name its key, when the entries are the lines: tested as
  // each entry is read, while its key is at hand, and kept apart from adding the lines, so that
  // the look-ups of many entries wait for memory together.
  const TKeySet defaults(fDefaultKeys);
  const bool testKeys = children->length() == 0 && !fAllChecked && defaults.Hashed();
  std::vector<char> named;
  if (testKeys) named.reserve(fValuesList.Pieces());
  ForEachKeyValue(
      fValuesList.Text(),
      [&](std::string_view k, std::string_view v) {
        const std::string_view key = GetLineCountItr(k, v);
        if (testKeys) named.push_back(defaults.Contains(key));
      },
      fValuesList.LineBreaks());
  ReserveLines(fValuesList.Count(), fValuesList.NamesLength(), fValuesList.ShownLength());
  fLineCount = fValuesList.Count();
  fLineIndex.SetEntries(&fValuesList);

  if (children->length() > 0) {
    fLineCount = children->length();
    for (int i = 0; i < children->length(); ++i) {
      IXMLDOMElementPtr item = ItemElement(children, i, FParentEditor->ParamName);
      if (KeyIsParam(item->tagName())) continue;
      AddLine(item->tagName(), AttributeText(item, "CAPTION"),
              isStringTrue(UpperCase(AttributeText(item, "CHECKED"))));
    }
    if (FMovingChecked) moveAllSelected();
  } else {
    AddEntryLines(defaults, named);
  }
  FitHeight(fLineCount);
  SelectFirstLine();
}

// With auto-move, the checked lines are added first and the others after them, each in their
// order: where moving every checked line up would leave them, with no line moved.
void TframCheckListMoving::AddEntryLines(const TKeySet& Defaults, const std::vector<char>& Named) {
  std::vector<int> unchecked;  // entries whose lines follow the checked ones
  const int count = fValuesList.Count();
  if (FMovingChecked) unchecked.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string_view key = fValuesList.NameOf(i);
    if (KeyIsParam(key)) continue;
    const bool checked = fAllChecked || (Named.empty() ? Defaults.Contains(key)
                                                       : Named[static_cast<size_t>(i)] != 0);
    if (FMovingChecked && !checked) {
      unchecked.push_back(i);
    } else {
      AddLine(key, fValuesList.ValueOf(i), checked);
    }
  }
  if (!FMovingChecked) return;
  fLastSelectedIndex = chkList->Count();
  for (const int i : unchecked) AddLine(fValuesList.NameOf(i), fValuesList.ValueOf(i), false);
}

std::string_view TframCheckListMoving::GetLineCountItr(std::string_view Key,
                                                       std::string_view Value) {
  const std::string_view key = TrimmedView(Key);
  const std::string_view value = TrimmedView(Value);
  fValuesList.Add(key, value);
  if (KeyIsParam(key)) {
    SetParamValue(key, value);
  } else {
    fMaxLenStr = LongerLength(fMaxLenStr, value);
  }
  return key;
}

void TframCheckListMoving::AddLine(std::string_view Key, std::string_view Caption, bool Checked) {
  const int line = AddKeyedLine(Key, Caption);
  chkList->SetChecked(line, Checked);
  chkList->SetItemEnabled(line, !FReadOnly);
}

std::string TframCheckListMoving::GetValue() const {
  // ",", "=" and the state per line, and the room CopyKey writes into past the last key.
  std::string value(ValueLength(3) + 8, '\0');
  char* const begin = value.data();
  char* out = begin;
  const int* line = LineOrder().data();  // as many as the list's lines (ValueLength)
  const TLineIndex::TKeys keys = fLineIndex.Keys();
  // Every line gives a piece: each is written with the "," after it, the last one's dropped.
  // The state and its "=" and "," are moved as 4 bytes, the next key overwriting the fourth.
  constexpr char kEnds[2][4] = {{'=', '0', ',', 0}, {'=', '1', ',', 0}};
  chkList->ForEachChecked([&](bool checked) {
    out = keys.CopyKey(out, *line++);
    std::memcpy(out, kEnds[checked ? 1 : 0], sizeof kEnds[0]);
    out += 3;
  });
  value.resize(out == begin ? 0 : static_cast<size_t>(out - begin) - 1);
  return value;
}

void TframCheckListMoving::SetValue(const Variant& Value) {
  std::string converted;
  SetValue(ValueText(Value, converted));
}

void TframCheckListMoving::SetValue(std::string_view Value) {
  if (Value.empty()) {
    setCheckedAll(false);
    return;
  }
  TLinePlacement placement(*chkList, fLineIndex);
  const TCheckListBox::TStateWriter states = chkList->StateWriter();  // lines move at Finish
  placement.PlaceEach<true>([&](auto& place) __attribute__((always_inline)) {
    ForEachKeyValue(
        Value, [&](std::string_view key, std::string_view state)
                   __attribute__((always_inline)) { SetValueItr(place, states, key, state); });
  });
  placement.Finish();
  Changed();
}

std::string_view TframCheckListMoving::FallbackCaption(std::string_view Key) {
  const std::optional<std::string_view> entryCaption = fLineIndex.EntryCaption(Key);
  return entryCaption && !entryCaption->empty() ? *entryCaption : Key;
}

void TframCheckListMoving::fillProfileElem(const IXMLDOMElementPtr& Field) {
  Field->setAttribute("value", Variant(GetValue()));
}

void TframCheckListMoving::loadFromProfileElem(const IXMLDOMElementPtr& Field) {
  SetValue(AttributeTextView(Field, "value"));
}

// Every checked line to the top in its order, the others below in theirs: what moving each
// checked line up in turn gives, in one pass.
void TframCheckListMoving::moveAllSelected() {
  fLastSelectedIndex = GatherCheckedLines(*chkList);
}

int TframCheckListMoving::getLastChecked(const TCheckListBox& List) const {
  int checked = 0;
  while (checked < List.Count() && List.Checked(checked)) ++checked;
  return checked - 1;
}

void TframCheckListMoving::setCheckedAll(bool Checked) {
  chkList->SetAllChecked(Checked);
  Changed();
}

void TframCheckListMoving::SetReadOnly(bool Value) {
  TOrderedListFrame::SetReadOnly(Value);
  chkList->SetAllEnabled(!Value);
}

void TframCheckListMoving::chkListClickCheck(TObject*) {
  if (FMovingChecked) {
    TStrings& items = chkList->Items();
    const int index = chkList->ItemIndex();
    const bool state = chkList->Checked(index);
    const std::string caption = items[index];
    TObject* item = items.GetObject(index);
    items.Delete(index);
    const int place = getLastChecked(*chkList) + 1;
    items.InsertObject(place, caption, item);
    chkList->SetChecked(place, state);
    const bool followNext = state && index != chkList->Count() - 1;
    chkList->SetItemIndex(followNext ? index + 1 : index);
  }
  Changed();
}

void TframCheckListMoving::N1Click(TObject*) {
  setCheckedAll(true);
}

void TframCheckListMoving::N2Click(TObject*) {
  setCheckedAll(false);
}

void TframCheckListMoving::chkListDragDrop(TObject*, TObject* Source, int X, int Y) {
  const TListDragObject* drag = OwnDrag(Source);
  if (!drag || drag->Index == -1) return;
  const int target = chkList->ItemAtPos(X, Y, false);
  if (target == -1 || target == chkList->Count() || target == drag->Index) return;
  const bool sourceChecked = chkList->Checked(drag->Index);
  if (FMovingChecked && sourceChecked != chkList->Checked(target)) {
    // A checked line goes to the end of the checked block, an unchecked one just below it; an
    // empty block (line 0 unchecked) starts at 0.
    const int last = getLastChecked(*chkList);
    chkList->Items().Move(drag->Index, sourceChecked ? std::max(last, 0) : last + 1);
    return;
  }
  chkList->Items().Move(drag->Index, target);
}

// --- TCheckListMovingRuntime ---

TframCheckListMoving* TCheckListMovingRuntime::BuildFrame(TWinControl* AParent, IClientObject*,
                                                          const IXMLDOMElementPtr& AParamElement) {
  TframCheckListMoving* frame = TframCheckListMoving::CreateCustom(AParent, AParamElement, this);
  frame->SetName(prepareName(ParamName) + "CheckListMoving");
  FitOrderedListWidth(*this, frame->getMaxLenStr(), frame->CaptionStr());
  frame->chkList->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    MouseMove(s, sh, x, y);
  };
  return frame;
}

void TCheckListMovingRuntime::MouseMove(TObject*, TShiftState, int X, int Y) {
  FOldLstFieldsIndex = ShowLongLineHint(*Frame()->chkList, X, Y, FOldLstFieldsIndex, 20);
}
