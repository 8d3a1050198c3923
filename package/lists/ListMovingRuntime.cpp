// The "listmoving" editor and its frame: a list the user puts in his own order.
#include "package/lists/ListMovingRuntime.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "package/common/ParamStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/xml/XmlHelpers.h"

// The unit name the assertion messages of this unit quote.
constexpr const char* kUnitName = "client/RuntimeDesign/ListMoving";

using Listmoving::TListDragObject;

// --- TframeListMoving ---

TframeListMoving* TframeListMoving::CreateCustom(TWinControl* AOwner,
                                                 const IXMLDOMElementPtr& Element,
                                                 TCustomFieldEditor* Editor) {
  return new TframeListMoving(AOwner, Element, Editor);
}

TframeListMoving::TframeListMoving(TWinControl* AOwner, const IXMLDOMElementPtr& Element,
                                   TCustomFieldEditor* Editor)
    : TOrderedListFrame(AOwner, "ListMovingRuntime", "listBox", Editor),
      listBox(FindChild<TListBox>("listBox")) {
  PublishHandler("listBoxDragDrop",
                 [this](TObject* s, TObject* src, int x, int y) { listBoxDragDrop(s, src, x, y); });
  FCaptionStr = ParamCaption(Element);
  FElemParams = FirstElementByTagName(Element, "params");
  LoadList();
}

void TframeListMoving::LoadList() {
  Assert(FElemParams != nullptr, "Invalid XML task for the List control",
         TSourcePosition::InUnit(kUnitName));
  lblCaption->SetCaption(FCaptionStr + ":");
  listBox->Clear();
  fLineIndex.Clear();
  IXMLDOMNodeListPtr children = FElemParams->childNodes();
  FValuesList.Clear();
  if (children->length() == 0) {
    FValuesList.SetText(AttributeTextView(FElemParams, "VALUES"));
    ForEachListPiece(
        FValuesList.Text(), [this](std::string_view entry) { FValuesList.Add(entry); },
        FValuesList.LineBreaks());
    ReserveLines(FValuesList.Count(), FValuesList.NamesLength(), FValuesList.ShownLength());
    int longest = Utf8Length(FMaxLenStr);
    for (int i = 0; i < FValuesList.Count(); ++i) {
      const std::string_view key = FValuesList.NameOf(i);
      const std::string_view caption = FValuesList.ValueOf(i);
      if (KeyIsParam(key)) {
        SetParamValue(key, caption);
        continue;
      }
      AddKeyedLine(key, caption);
      const int length = LongerLength(longest, caption);
      if (length > longest) {
        FMaxLenStr.assign(caption);
        longest = length;
      }
    }
    FLineCount = FValuesList.Count();
  } else {
    FLineCount = children->length();
    for (int i = 0; i < children->length(); ++i) {
      IXMLDOMElementPtr item = ItemElement(children, i, FParentEditor->ParamName);
      const std::string caption = AttributeText(item, "CAPTION");
      FValuesList.Add(item->tagName(), caption);
      if (!KeyIsParam(item->tagName())) AddKeyedLine(item->tagName(), caption);
    }
  }
  fLineIndex.SetEntries(&FValuesList);
  FitHeight(FLineCount);
  SelectFirstLine();
}

Variant TframeListMoving::GetValue() const {
  // "," per line, and the room CopyKey writes into past the last key.
  std::string value(ValueLength(1) + 8, '\0');
  char* const begin = value.data();
  char* out = begin;
  const std::vector<int>& order = LineOrder();
  const TLineIndex::TKeys keys = fLineIndex.Keys();
  // Each key is written with the "," after it, the last one's dropped. Empty keys before the
  // first that is not add no piece: their "," are dropped too.
  for (const int line : order) {
    out = keys.CopyKey(out, line);
    *out++ = ',';
  }
  size_t leadingEmpty = 0;
  while (leadingEmpty < order.size() && keys[order[leadingEmpty]].empty()) ++leadingEmpty;
  value.resize(out == begin ? 0 : static_cast<size_t>(out - begin) - 1);
  value.erase(0, std::min(leadingEmpty, value.size()));
  return Variant(std::move(value));
}

// Each piece in turn moves the line it names to the next position: the first line carrying the
// key, else the first line whose caption is that of the key's entry, letter case ignored; a
// piece naming no line takes no position.
void TframeListMoving::SetValue(const Variant& Value) {
  if (listBox->Count() > 0) {
    TLinePlacement placement(*listBox, fLineIndex);
    std::string converted;
    const auto entryCaption = [this](std::string_view key) { return fLineIndex.EntryCaption(key); };
    placement.PlaceEach<false>([&](auto& place) __attribute__((always_inline)) {
      ForEachListPiece(
          ValueText(Value, converted), [&](std::string_view key) __attribute__((always_inline)) {
            place(key, entryCaption);
          });
    });
    placement.Finish();
  }
  Changed();
}

void TframeListMoving::listBoxDragDrop(TObject*, TObject* Source, int X, int Y) {
  const TListDragObject* drag = OwnDrag(Source);
  if (FReadOnly || !drag || drag->Index == -1) return;
  const int target = listBox->ItemAtPos(X, Y, false);
  if (target == listBox->Count() || target == drag->Index) return;
  // A drop on the border (no line) moves the line to the end of the list.
  listBox->Items().Move(drag->Index, target == -1 ? listBox->Count() - 1 : target);
}

// --- TListMovingRuntime ---

TframeListMoving* TListMovingRuntime::BuildFrame(TWinControl* AParent, IClientObject*,
                                                 const IXMLDOMElementPtr& AParamElement) {
  TframeListMoving* frame = TframeListMoving::CreateCustom(AParent, AParamElement, this);
  frame->SetName(prepareName(ParamName) + "ListMoving");
  FitOrderedListWidth(*this, Utf8Length(frame->getMaxLenStr()), frame->CaptionStr());
  frame->listBox->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    MouseMove(s, sh, x, y);
  };
  return frame;
}

void TListMovingRuntime::MouseMove(TObject*, TShiftState, int X, int Y) {
  FOldLstFieldsIndex = ShowLongLineHint(*Frame()->listBox, X, Y, FOldLstFieldsIndex, 15);
}
