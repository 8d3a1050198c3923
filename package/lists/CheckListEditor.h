// The "checklist" editor: a captioned check list box whose value is the comma-separated keys of
// the ticked entries. It reads the list-values format (DEF_VALUE, the "params" child with VALUES
// and optional item elements) that the ordered list editors share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/CustomFieldEditor.h"
#include "package/lists/EntryList.h"
#include "package/lists/ListSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"

class TCheckListBox;
class TPopupMenu;

class TCheckListEditor : public TGuardedFieldEditor<TCaptionedFieldEditor> {
 public:
  using TGuardedFieldEditor::TGuardedFieldEditor;

  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  std::string GetText() override { return ""; }
  void SetText(const std::string&) override {}
  void CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                    const IXMLDOMElementPtr& AParamElement) override;
  void SetHeight(int Height) override;
  void SetReadOnly(bool Value) override;

  void LoadList();
  void setCheckedAll(bool Value);

  void MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void chkListClickCheck(TObject* Sender);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);

 private:
  // The list box; before CreateEditor a clear error naming the parameter and call.
  TCheckListBox* List(const char* call) const;
  // The key of line i: that of VALUES entry i (LoadList makes sure there is one per line).
  // A view into the values list: reading a key allocates nothing.
  std::string_view KeyAt(int i) const;
  void Changed();
  // Lays out the list's lines' keys for reading the value, unless laid out for as many lines.
  void LayOutKeys(const TCheckListBox& list);
  // The keys of lines from up to (not including) to, each followed by ",": one piece of the
  // value, as the keys of a run of checked lines are.
  std::string_view KeysOfLines(int from, int to) const;

  // Ticks exactly the lines of list whose keys are pieces of the comma-separated text.
  void CheckNamedLines(TCheckListBox& list, std::string_view text);
  // Sets the flags in fTicks of the lines whose keys are pieces of the non-empty text.
  void TickNamedLines(std::string_view text);
  // Makes the key index and the line codes for the list's lines, unless made for as many.
  void IndexKeys(const TCheckListBox& list);

  TEntryList fValuesList;  // key=caption per VALUES entry
  // The lines' keys (views into fValuesList) and per key its lines, first line and next line of
  // the same key by line, -1 ending; made by IndexKeys.
  TTextIds fKeyIds;
  std::vector<int> fFirstLineOfKey;
  std::vector<int> fNextLineOfKey;
  // By line, what a value's piece is compared with before the key index is asked: the key
  // packed in a word when it is short and no other line carries it, else a mark (KeyCode).
  std::vector<uint64_t> fLineCodes;
  std::string fKeyText;           // every line's key and a "," after it, made by LayOutKeys
  std::vector<size_t> fKeyStart;  // by line, where its key starts in fKeyText; then its size
  std::vector<char> fTicks;       // by line, whether the value set last names it
  // The list's ChecksVersion when fTicks became its states (none yet: all ones); while it is
  // the same, the value is read from fTicks rather than from every line of the list.
  uint64_t fTicksVersion = ~uint64_t{0};
  std::string fDefaultKeys;  // DEF_VALUE as written
  bool fAllChecked = false;
  IXMLDOMElementPtr fElemParams;
  int fLineCount = -1;
  int fMaxLenStr = 1;
  int FOldLstFieldsIndex = 0;
};
