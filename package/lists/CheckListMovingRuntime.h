// The "checklistmoving" editor: a check list whose entries the user switches on and off and puts
// in his own order (up/down buttons, drag and drop, and in the host's moving mode checked entries
// gathered at the top). Its value is KEY=1/KEY=0 per line in display order; it writes the
// report profile itself and leaves the task to the base editor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/CustomFieldEditor.h"
#include "package/common/FrameFieldEditor.h"
#include "package/lists/EntryList.h"
#include "package/lists/ListSupport.h"
#include "package/lists/OrderedListFrame.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace Checklistmoving {
// The payload of a drag inside an ordered check list; freed by the drag when it ends.
class TListDragObject : public TDragObjectEx {
 public:
  int Index = -1;                  // the line under the pointer when the drag began, -1 for none
  const TControl* List = nullptr;  // the list the drag began in; a drop elsewhere is refused
};
}  // namespace Checklistmoving

class TframCheckListMoving
    : public TOrderedListFrame<TCheckListBox, Checklistmoving::TListDragObject> {
 public:
  // Builds the frame in AOwner (its owner and parent) from the parameter element and loads
  // the entries; Editor is the editor that builds it (borrowed).
  static TframCheckListMoving* CreateCustom(TWinControl* AOwner, const IXMLDOMElementPtr& Element,
                                            TCustomFieldEditor* Editor);
  std::string ClassName() const override { return "TframCheckListMoving"; }

  std::string GetValue() const;
  // Sets the value's text (VarToStr), read in place when it is a string.
  void SetValue(const Variant& Value);
  void SetValue(std::string_view Value);
  void fillProfileElem(const IXMLDOMElementPtr& Field);
  void loadFromProfileElem(const IXMLDOMElementPtr& Field);
  void SetReadOnly(bool Value);
  int getMaxLenStr() const { return fMaxLenStr + 2; }
  const std::string& CaptionStr() const { return fCaptionStr; }

  void LoadList();
  // One VALUES item: its entry (key and caption trimmed) added, the longest caption kept; gives
  // the entry's key.
  std::string_view GetLineCountItr(std::string_view Key, std::string_view Value);
  // One piece of a value at the next position: the line it names (the first line carrying the
  // key, else the first whose caption is the key's caption in the values list or the key
  // itself, letter case ignored) takes the piece's state and moves to the position. Resolving
  // by the lines' own keys first keeps lines of equal or empty captions reachable. The line
  // standing at the position is tried first, in place. Either way the state is set on the list
  // at once, where the line stands: the list's lines keep their places until the placing ends,
  // and the reorder takes the states with the lines. Place is TLinePlacement::PlaceEach's.
  template <class TPlace>
  [[gnu::always_inline]] void SetValueItr(TPlace& Place, const TCheckListBox::TStateWriter& States,
                                          std::string_view Key, std::string_view State) {
    const int index = Place(Key, [this](std::string_view key) {
      return std::optional<std::string_view>(FallbackCaption(key));
    });
    if (index >= 0) States.SetChecked(index, State.size() == 1 && State[0] == '1');
  }
  void moveAllSelected();
  int getLastChecked(const TCheckListBox& List) const;
  void setCheckedAll(bool Checked);

  void chkListClickCheck(TObject* Sender);
  void chkListClick(TObject*) { UpDownDeactivator(); }
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void chkListStartDrag(TObject*, TDragObject*& DragObject) { StartLineDrag(DragObject); }
  void chkListDragOver(TObject*, TObject* Source, int X, int, TDragState, bool& Accept) {
    Accept = AcceptsDrop(Source, X);
  }
  void chkListDragDrop(TObject* Sender, TObject* Source, int X, int Y);

  // The components of the form resource besides the ordered lists' own; owned by the frame.
  TCheckListBox* chkList;
  TPopupMenu* popMenu;

 private:
  TframCheckListMoving(TWinControl* AOwner, const IXMLDOMElementPtr& Element,
                       TCustomFieldEditor* Editor);
  void PublishHandlers();
  void AddLine(std::string_view Key, std::string_view Caption, bool Checked);
  // The lines of the VALUES entries, checked as Defaults name them (or all, "-ALL-"): as Named
  // flags them when it holds a flag per entry.
  void AddEntryLines(const TKeySet& Defaults, const std::vector<char>& Named);
  // The caption a key stands for when no line carries it: its entry's caption, or the key itself.
  std::string_view FallbackCaption(std::string_view Key);

  std::string fCaptionStr;
  int fLastSelectedIndex = 0;
  TEntryList fValuesList;  // key=caption per VALUES entry, parameter entries included
  std::string fDefaultKeys;
  bool fAllChecked = false;
  IXMLDOMElementPtr fElemParams;
  int fLineCount = -1;
  int fMaxLenStr = 1;
  bool FMovingChecked = false;
};

class TCheckListMovingRuntime : public TFrameFieldEditor<TframCheckListMoving> {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  void MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  TframCheckListMoving* Frame() const { return FrameOrNull(); }

 protected:
  TframCheckListMoving* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                   const IXMLDOMElementPtr& AParamElement) override;

 private:
  int FOldLstFieldsIndex = 0;
};
