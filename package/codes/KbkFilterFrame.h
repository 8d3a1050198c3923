// A code filter row: a caption, a reference edit for the code (or codes) of one
// budget-classification kind, and the "кроме" (except) switch. Code groups (KBKFilter) build
// them in columns; each row writes itself into the report task and profile through
// IRunTimeControlEx and reports its selection to a filter values viewer.
#pragma once

#include <memory>
#include <string>

#include "package/codes/LabelOrientation.h"
#include "package/common/RunTimeControlEx.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Forms.h"

class IClientObject;
class TBudgetCodeValues;
class TCheckBox;
class TCustomReferenceEdit;
class TLabel;
class TReferenceEdit;
class TSheetValuesViewer;
struct TMessage;

class TkbkFilterFrame : public TFrame, public IRunTimeControlEx {
 public:
  TkbkFilterFrame(TComponent* aOwner, TWinControl* aParent, THashedStringList* CacheList,
                  TSheetValuesViewer* aFilterViewer, const std::string& APrefix,
                  TLabelOrientation aLabelOrientation);
  // The same with an empty prefix (the group's measuring rows: no owner, no parent).
  TkbkFilterFrame(TComponent* aOwner, TWinControl* aParent, THashedStringList* CacheList,
                  TSheetValuesViewer* aFilterViewer, TLabelOrientation aLabelOrientation);
  ~TkbkFilterFrame() override;
  std::string ClassName() const override { return "TkbkFilterFrame"; }

  void SetPrefix(const std::string& APrefix) { FPrefix = APrefix; }
  // Configures the row for a code name with its initial text; returns the caption's width.
  int init(IClientObject* aObj, const std::string& aCodeStr, const std::string& aCodeVal,
           bool WO_flag);
  // Aligns the row to a caption width.
  void setWidth(int labelWidth);

  Variant getDictValue();
  // getDictValue, or [getDictValue, true] when "кроме" is ticked.
  Variant getValue();
  std::string getTextValue();
  bool isNotEmptyText();
  std::string getDisplayValue();
  void setValue(const Variant& aValue) {}
  void setValue(const Variant& aValue, bool exclude) {}

  void fillTaskElem(const IXMLDOMElementPtr& aElem) override;
  void fillProfileElem(const IXMLDOMElementPtr& aElem) override;
  void loadFromProfileElem(const IXMLDOMElementPtr& aElem) override;
  void SetReadOnly(const bool Value) override;
  std::string GetValueEx();
  void SetValueEx(const std::string& s);

  // Replaces the edit's window procedure by MaskEditWndProc.
  void ChangeMaskEditWndProc(TCustomReferenceEdit* AMaskEdit);
  // Leaving the edit runs only its exit event: a half-filled mask raises no validation error.
  static void MaskEditWndProc(TCustomReferenceEdit* AMaskEdit, TMessage& Message);

  void edtDictChange(TObject* Sender);
  void edtDictRefToEdit(TCustomReferenceEdit* Sender, Variant& LookupResult, bool ToReference);
  void edtDictKeyPress(TObject* Sender, char32_t& Key);
  void edtDictExit(TObject* Sender);
  void chkClick(TObject* Sender);

  const std::string& CodeName() const { return fCodeName; }
  bool SimpleRef() const { return FSimpleRef; }
  bool CodeResult() const { return FCodeResult; }
  TLabelOrientation LabelOrientation() const { return fLabelOrientation; }

  TLabel* lblCaption;
  TCheckBox* chk;
  TReferenceEdit* edtDict;

 private:
  std::string getCaption(TCustomReferenceEdit* edit);
  void customize();
  void displaySelfValues();
  // Sets the reference edit's reference and fields by the code kind of aCodeStr.
  void ConfigureCodeKind(const std::string& aCodeStr);
  void LayOutCaptionAbove();

  std::string fCodeName;
  TNotifyEvent fSelfChangeNotify;
  TSheetValuesViewer* fFilterViewer = nullptr;  // borrowed, may be null
  bool fMaskedKBKEditor = false;
  TLabelOrientation fLabelOrientation = TLabelOrientation::Left;
  std::unique_ptr<TBudgetCodeValues> FFormattedValues;
  bool FSimpleRef = false;
  bool FCodeResult = true;
  std::string FPrefix;
  bool fUndoing = false;  // edtDictChange is undoing a rejected change
};
