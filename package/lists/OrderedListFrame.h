// What the ordered check list's and the ordered list's frames share: building from their form
// resource with the handlers every ordered list binds, the caption and "params" element of the
// parameter, the lines with their keys, the up and down buttons, the start of a drag and the
// drop test, and read-only. TList is the frame's list box class; TDrag the payload of its drags,
// a class of each kind's own, so that no drag crosses from one kind of ordered list to the other.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "host/CustomFieldEditor.h"
#include "package/lists/ListSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

template <class TList, class TDrag>
class TOrderedListFrame : public TFrame {
 public:
  // Enables the buttons for the selection and the read-only state.
  void UpDownDeactivator() { EnableMoveButtons(*UpButton, *DownButton, *fList, FReadOnly); }
  static bool KeyIsParam(std::string_view Key) { return !Key.empty() && Key[0] == '_'; }
  // Receives each parameter entry of VALUES; has no effect.
  void SetParamValue(std::string_view, std::string_view) {}

  // Read-only: the buttons off, no dragging, the list disabled.
  void SetReadOnly(bool Value) {
    FReadOnly = Value;
    UpDownDeactivator();
    fList->SetDragMode(Value ? TDragMode::dmManual : TDragMode::dmAutomatic);
    fList->SetEnabled(!Value);
  }

  void UpButtonClick(TObject*) { MoveSelected(-1); }
  void DownButtonClick(TObject*) { MoveSelected(+1); }

  // The components of the form resource every ordered list has; owned by the frame.
  TLabel* lblCaption;
  TPanel* pnlListButtons;
  TBitBtn* UpButton;
  TBitBtn* DownButton;

 protected:
  // Loads the resource, finds the list named listName and publishes the handlers of the list
  // (listName + "Click", "StartDrag", "DragOver") and of the buttons; AOwner becomes the
  // frame's parent too. Editor is the editor that builds the frame (borrowed).
  TOrderedListFrame(TWinControl* AOwner, const char* resource, const std::string& listName,
                    TCustomFieldEditor* Editor)
      : TFrame(AOwner, resource),
        lblCaption(FindChild<TLabel>("lblCaption")),
        pnlListButtons(FindChild<TPanel>("pnlListButtons")),
        UpButton(FindChild<TBitBtn>("UpButton")),
        DownButton(FindChild<TBitBtn>("DownButton")),
        FParentEditor(Editor),
        fList(FindChild<TList>(listName)) {
    PublishHandler(listName + "Click", [this](TObject*) { UpDownDeactivator(); });
    PublishHandler("UpButtonClick", [this](TObject* s) { UpButtonClick(s); });
    PublishHandler("DownButtonClick", [this](TObject* s) { DownButtonClick(s); });
    PublishHandler(listName + "StartDrag",
                   [this](TObject*, TDragObject*& drag) { StartLineDrag(drag); });
    PublishHandler(listName + "DragOver",
                   [this](TObject*, TObject* source, int x, int, TDragState, bool& accept) {
                     accept = AcceptsDrop(source, x);
                   });
    SetParent(AOwner);
  }

  // The caption of the parameter whose editor element is Element; "" outside a parameter.
  static std::string ParamCaption(const IXMLDOMElementPtr& Element) {
    IXMLDOMElementPtr parent = AsElement(Element->parentNode());
    return parent ? AttributeText(parent, "caption") : std::string();
  }

  // Room for lines more lines in the list and its index, their keys taking keyBytes and their
  // captions captionBytes.
  void ReserveLines(int lines, size_t keyBytes, size_t captionBytes) {
    fList->ReserveItems(fList->Count() + lines, captionBytes);
    fLineIndex.ReserveLines(lines, keyBytes);
  }
  // Adds a line of that caption with its object (owned by the frame) attached, and its key
  // indexed.
  int AddKeyedLine(std::string_view Key, std::string_view Caption) {
    TCheckItemObject* item = &fItemsObject.emplace_back();
    const int line = fList->AddItem(Caption, item);
    fLineIndex.AddLine(item, Key);
    return line;
  }
  // The line numbers of the list in its present order.
  const std::vector<int>& LineOrder() const { return fLineIndex.Order(*fList); }
  // The length of every line's key together, separator bytes per line added: the room of a value.
  // The lines are those of fLineIndex, only ever moved; a count that differs is refused, as the
  // room would not fit.
  size_t ValueLength(size_t separatorBytes) const {
    if (fList->Count() != fLineIndex.LineCount())
      throw Exception(fList->Name() + ": the list holds " + std::to_string(fList->Count()) +
                      " lines, its index " + std::to_string(fLineIndex.LineCount()));
    return fLineIndex.KeysLength() + separatorBytes * static_cast<size_t>(fList->Count());
  }
  // The height for lineCount lines, the first line selected and the buttons set: the end of
  // loading.
  void FitHeight(int lineCount) { SetHeight(OrderedListHeight(*FParentEditor, *fList, lineCount)); }
  void SelectFirstLine() {
    if (fList->Count() > 0) fList->SetItemIndex(0);
    UpDownDeactivator();
  }

  void MoveSelected(int Step) {
    if (!MoveSelectedLine(*fList, Step)) return;
    Changed();
    UpDownDeactivator();
  }
  void StartLineDrag(TDragObject*& DragObject) {
    auto* drag = new TDrag();
    drag->Index = LineAtCursor(*fList);
    drag->List = fList;
    DragObject = drag;
  }
  // Source as a drag that began in this frame's list, or nullptr: a drag from another list of
  // the same kind carries that list's line index, which means nothing here.
  const TDrag* OwnDrag(TObject* Source) const {
    auto* drag = dynamic_cast<TDrag*>(Source);
    return drag && drag->List == fList ? drag : nullptr;
  }
  bool AcceptsDrop(TObject* Source, int X) const {
    return X <= fList->ClientWidth() && OwnDrag(Source);
  }

  bool FReadOnly = false;
  TCustomFieldEditor* FParentEditor;  // borrowed: the editor that built the frame
  TLineIndex fLineIndex;

 private:
  TList* fList;  // the frame's list, owned by the frame
  // Every TCheckItemObject of the lines, in blocks rather than one allocation each; a deque
  // never moves them.
  std::deque<TCheckItemObject> fItemsObject;
};
