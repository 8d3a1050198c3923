// The "listmoving" editor and its frame: a list the user puts in his own order.
#include "package/lists/ListMovingRuntime.h"

#include <unordered_set>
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
  IXMLDOMNodeListPtr children = FElemParams->childNodes();
  if (children->length() == 0) {
    FValuesList = StrToList(AttributeText(FElemParams, "VALUES"), ',');
    fLineIndex.Reserve(static_cast<size_t>(FValuesList->Count()));
    for (int i = 0; i < FValuesList->Count(); ++i) {
      const std::string key = FValuesList->Names(i);
      const std::string caption = FValuesList->ValueFromIndex(i);
      fLineIndex.AddEntry(key, caption);
      if (KeyIsParam(key)) {
        SetParamValue(key, caption);
        continue;
      }
      AddKeyedLine(key, caption);
      if (Utf8Length(caption) > Utf8Length(FMaxLenStr)) FMaxLenStr = caption;
    }
    FLineCount = FValuesList->Count();
  } else {
    FLineCount = children->length();
    for (int i = 0; i < children->length(); ++i) {
      IXMLDOMElementPtr item = ItemElement(children, i, FParentEditor->ParamName);
      const std::string caption = AttributeText(item, "CAPTION");
      fLineIndex.AddEntry(item->tagName(), caption);
      if (!KeyIsParam(item->tagName())) AddKeyedLine(item->tagName(), caption);
    }
  }
  FitHeight(FLineCount);
  SelectFirstLine();
}

Variant TframeListMoving::GetValue() const {
  std::string value;
  for (int i = 0; i < listBox->Count(); ++i) {
    if (value.empty()) {
      value = KeyOf(i);
    } else {
      value += "," + KeyOf(i);
    }
  }
  return Variant(value);
}

void TframeListMoving::SetValue(const Variant& Value) {
  const std::unique_ptr<TStringList> pieces = StrToList(VarToStr(Value), ',');
  if (listBox->Count() > 0 && !SetValueAtOnce(*pieces)) SetValuePieceByPiece(*pieces);
  Changed();
}

// A key named twice, or lines sharing a key or caption: each piece in turn moves the line it
// finds first to the next position, on TLineMoves; the list is reordered once.
void TframeListMoving::SetValuePieceByPiece(const TStringList& Pieces) {
  const int count = listBox->Count();
  TLineMoves moves(*listBox, [this](int i) -> const std::string& { return KeyOf(i); });
  int position = 0;
  for (int p = 0; p < Pieces.Count(); ++p) {
    const int line = moves.Find(Pieces[p], fLineIndex.EntryCaption(Pieces[p]));
    if (line < 0) continue;  // names no line: takes no position
    if (position < count) moves.Move(line, position);
    ++position;
  }
  ReorderLines(*listBox, moves.Order());
}

bool TframeListMoving::SetValueAtOnce(const TStringList& Pieces) {
  std::vector<TObject*> front;
  std::unordered_set<const TObject*> seen;
  for (int p = 0; p < Pieces.Count(); ++p) {
    TObject* line = nullptr;
    switch (fLineIndex.UniqueLine(Pieces[p], fLineIndex.EntryCaption(Pieces[p]), line)) {
      case TLineIndex::TMatch::Ambiguous:
        return false;
      case TLineIndex::TMatch::None:
        continue;  // takes no position
      case TLineIndex::TMatch::Unique:
        if (!seen.insert(line).second) return false;  // each line once
        front.push_back(line);
    }
  }
  ReorderLines(*listBox, front);
  return true;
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
