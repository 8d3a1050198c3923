// The codes tab sheet: income, expense and sources filters on tabs of their own (code groups on
// the income and sources tabs, an expense filter frame on the expense tab), with an optional
// strip of filter value viewers below. TKBKControlEx is the "tabkbk" editor built on it.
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
class TExpenseFilterFrame;
class TKBKGroupFrame;
class TPageControl;
class TSheetValuesViewer;
class TTabSheet;

class TCodesTabSheet : public TFrame, public TCompositeControlEx {
 public:
  TCodesTabSheet(TComponent* aOwner, IClientObject* aClientObj, THashedStringList* aCacheList,
                 bool aShowFilterViewer, TLabelOrientation aLabelOrient);
  ~TCodesTabSheet() override;
  std::string ClassName() const override { return "TCodesTabSheet"; }

  // Both reach only the contents Load creates afterwards.
  void SetPrefix(const std::string& aPrefix) { FPrefix = aPrefix; }
  void PutParams(TStringList* aParamList) { FParamList = aParamList; }
  // Builds the tabs of a load string ("INCOME:ALL,KD=-100;EXPENSE_CODE:ALL_EXPENSE"). Raises,
  // before building anything, for a string that names one tab twice.
  void Load(const std::string& aLoadStr);
  TWinControl* CreateInc(const std::string& aKBK) { return CreateSheet(IncSheet, aKBK); }
  TWinControl* CreateSrc(const std::string& aKBK) { return CreateSheet(SrcSheet, aKBK); }
  void CreateExp(const std::string& aKBK);
  // Fills the income or sources tab with a code group; returns the group's row panel.
  TWinControl* CreateSheet(TTabSheet* aSheet, const std::string& aKBK);
  // The tab's filter value viewer, or null when viewers are off.
  TSheetValuesViewer* CreateFilterViewer(TTabSheet* aSheet);
  int GetFilterViewerHeigth();
  void RecalcDimensions();
  // The content's code list: aKBK, or aDefault when it is empty; "ALL" in aKBK stands for
  // every default code, each replaced by aKBK's CODE=... entry where there is one.
  static std::string getKbkAdvanced(const std::string& aKBK, const std::string& aDefault);
  std::string GetFilterValueAsText() { return std::string(); }

  // Income, expense, sources, whatever order the tabs were created in.
  void FillTaskElem(const IXMLDOMElementPtr& aElem) { fillTaskElem(aElem); }

  TKBKGroupFrame* IncKBK() const { return fIncKBK; }
  TKBKGroupFrame* SrcKBK() const { return fSrcKBK; }
  TExpenseFilterFrame* ExpControl() const { return fExpControl; }
  int VisibleTabCount() const { return fVisibleTabCount; }

  TPageControl* NotePad;
  TTabSheet* IncSheet;
  TTabSheet* ExpSheet;
  TTabSheet* SrcSheet;
  TScrollBox* FilterViewPanel;

 private:
  // The contents that exist, in task order.
  void ForEachControl(const TStep& step) override;

  IClientObject* fClientObj;      // borrowed, not counted
  THashedStringList* fCacheList;  // borrowed
  int fMaxSheetHeight = 0;
  int fVisibleTabCount = 0;
  int fFilterViewerHeigth = 0;
  bool fShowFilterViewer;
  TKBKGroupFrame* fIncKBK = nullptr;           // owned by this frame, may be null
  TKBKGroupFrame* fSrcKBK = nullptr;           // owned by this frame, may be null
  TExpenseFilterFrame* fExpControl = nullptr;  // owned by this frame, may be null
  TStringList* FParamList = nullptr;           // borrowed, may be null
  TLabelOrientation fLabelOrient;
  std::string FPrefix;
};

// The "tabkbk" editor: one codes tab sheet built from the parameter description.
class TKBKControlEx : public TFrameFieldEditor<TCodesTabSheet> {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  // The tab sheet's value is null, its text empty.
  Variant GetValue() override {
    BuiltFrame("GetValue");
    return Variant::Null();
  }
  std::string GetText() override { return std::string(); }
  void SetText(const std::string& Text) override {}

  bool ShowFilterViewer() const { return fShowFilterViewer; }

 protected:
  // Raises when the parameter has no "params" element (the load string is read from it).
  TCodesTabSheet* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                             const IXMLDOMElementPtr& AParamElement) override;

 private:
  IXMLDOMElementPtr fElemParams;
  bool fShowFilterViewer = false;
};
