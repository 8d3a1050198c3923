// The "listmoving" editor: a list whose entries the user puts in his own order with the up/down
// buttons or by drag and drop. Its value is the keys of the lines in display order; task and
// profile go through the base editor.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "package/common/FrameFieldEditor.h"
#include "package/lists/EntryList.h"
#include "package/lists/ListSupport.h"
#include "package/lists/OrderedListFrame.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace Listmoving {
// The payload of a drag inside an ordered list: a class of its own, so that a drag begun in an
// ordered check list is never taken by an ordered list, nor the other way round.
class TListDragObject : public TDragObjectEx {
 public:
  int Index = -1;                  // the line under the pointer when the drag began, -1 for none
  const TControl* List = nullptr;  // the list the drag began in; a drop elsewhere is refused
};
}  // namespace Listmoving

class TframeListMoving : public TOrderedListFrame<TListBox, Listmoving::TListDragObject> {
 public:
  // Builds the frame in AOwner (its owner and parent) from the parameter element and loads
  // the entries; Editor is the editor that builds it (borrowed).
  static TframeListMoving* CreateCustom(TWinControl* AOwner, const IXMLDOMElementPtr& Element,
                                        TCustomFieldEditor* Editor);
  std::string ClassName() const override { return "TframeListMoving"; }

  Variant GetValue() const;
  void SetValue(const Variant& Value);
  std::string getMaxLenStr() const { return FMaxLenStr + "  "; }
  const std::string& CaptionStr() const { return FCaptionStr; }

  void LoadList();

  void listBoxClick(TObject*) { UpDownDeactivator(); }
  void listBoxStartDrag(TObject*, TDragObject*& DragObject) { StartLineDrag(DragObject); }
  void listBoxDragOver(TObject*, TObject* Source, int X, int, TDragState, bool& Accept) {
    Accept = AcceptsDrop(Source, X);
  }
  void listBoxDragDrop(TObject* Sender, TObject* Source, int X, int Y);

  // The list of the form resource; owned by the frame.
  TListBox* listBox;

 private:
  TframeListMoving(TWinControl* AOwner, const IXMLDOMElementPtr& Element,
                   TCustomFieldEditor* Editor);
  std::string FCaptionStr;
  // key=caption per entry: VALUES cut in the text form, the item elements' names and captions
  // in the element form.
  TEntryList FValuesList;
  IXMLDOMElementPtr FElemParams;
  int FLineCount = -1;
  std::string FMaxLenStr;
};

class TListMovingRuntime : public TFrameFieldEditor<TframeListMoving> {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  void MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  TframeListMoving* Frame() const { return FrameOrNull(); }

 protected:
  TframeListMoving* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                               const IXMLDOMElementPtr& AParamElement) override;

 private:
  int FOldLstFieldsIndex = 0;
};
