// The expense filter: reference filter frames (expense blank, recipient, blank kind) and code
// groups of expense codes stacked top to bottom as a parameter string names them. The frame is
// the control of the "expensefilter" editor (TExpenseFilter) and the content of the codes tab
// sheet's expense tab.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "package/codes/CompositeControlEx.h"
#include "package/codes/LabelOrientation.h"
#include "package/common/FrameFieldEditor.h"
#include "package/common/RunTimeControlEx.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

class IClientObject;
class TKBKGroupFrame;
class TPanel;
class TRefEditEx;
class TSheetValuesViewer;

// Stands for "ESTIMATE,RECIPIENT,ESTKIND,KBK".
inline const std::string ALL_EXPENSE = "ALL_EXPENSE";

class TExpenseFilterFrame : public TFrame, public TCompositeControlEx {
 public:
  // The editor's: the parameter string is the VALUES attribute of aParamElement's first
  // "params" element (none gives ""), captions above the fields when its options contain
  // "LABELS=TOP" (case-sensitive), no prefix.
  TExpenseFilterFrame(TComponent* aOwner, TWinControl* aParent, IClientObject* aClientObj,
                      THashedStringList* aCacheList, TSheetValuesViewer* aFilterViewer,
                      const IXMLDOMElementPtr& aParamElement, TStringList* aParamList);
  TExpenseFilterFrame(TComponent* aOwner, TWinControl* aParent, IClientObject* aClientObj,
                      THashedStringList* aCacheList, TSheetValuesViewer* aFilterViewer,
                      const std::string& aParamStr, TLabelOrientation aLabelOrient,
                      TStringList* aParamList);
  // The codes tab sheet's: aPrefix goes in front of the code rows' task attributes.
  TExpenseFilterFrame(TComponent* aOwner, TWinControl* aParent, IClientObject* aClientObj,
                      THashedStringList* aCacheList, TSheetValuesViewer* aFilterViewer,
                      const std::string& aParamStr, TLabelOrientation aLabelOrient,
                      TStringList* aParamList, const std::string& aPrefix);
  ~TExpenseFilterFrame() override;
  std::string ClassName() const override { return "TExpenseFilterFrame"; }

  void Init(IClientObject* aClientObj, TSheetValuesViewer* aFilterViewer,
            const std::string& aParamStr, TLabelOrientation aLabelOrient);
  // Builds the children; returns the width the frame needs. Raises, before building anything,
  // for a string that names a reference kind twice or would build two code groups.
  int Load();
  // Places a new reference frame below the children so far and initialises it.
  TRefEditEx* CreateRefEdifFrame(TRefEditEx* aFrame);
  void CreateKBK(const std::string& aKBK);
  // The options of a reference item (after its first ":", ";" separated) as comma text.
  static void setParams(const std::string& aItem, TStringList& aList);

  void SetPrefix(const std::string& aPrefix) { FPrefix = aPrefix; }
  void PutParams(TStringList* aParamList) { FParamList = aParamList; }

  void FillTaskElem(const IXMLDOMElementPtr& aElem) { fillTaskElem(aElem); }

  const std::string& ParamStr() const { return fParamStr; }
  TKBKGroupFrame* ExpenseKBK() const { return fExpenseKBK; }

  TPanel* pnlControls;

 private:
  // Every owned component with IRunTimeControlEx, in component order.
  void ForEachControl(const TStep& step) override { ForEachOwnedControl(*this, step); }

  IClientObject* fClientObj = nullptr;  // borrowed, not counted
  std::string fParamStr;
  int fTopShift = 0;
  TSheetValuesViewer* fFilterViewer = nullptr;  // borrowed, may be null
  TKBKGroupFrame* fExpenseKBK = nullptr;        // owned by this frame, may be null
  THashedStringList* fCacheList;                // borrowed
  TStringList* FParamList;                      // borrowed, may be null
  TLabelOrientation FLabelOrient = TLabelOrientation::Left;
  std::string FPrefix;
};

// The "expensefilter" editor: one expense filter frame built from the parameter description.
class TExpenseFilter : public TFrameFieldEditor<TExpenseFilterFrame> {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  TExpenseFilterFrame* Frame() const { return FrameOrNull(); }

 protected:
  // The expense filter builds its frame without the base editor's step.
  void CreateBaseEditor(TWinControl*, IClientObject*, const IXMLDOMElementPtr&) override {}
  // Raises when the parameter has no "params" element (the parameter string is read from it).
  TExpenseFilterFrame* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                  const IXMLDOMElementPtr& AParamElement) override;
};
