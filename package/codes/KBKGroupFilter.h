// The code group: code filter rows built from one code list ("KFSR=0100,KCSR,KVR=-244"), laid
// out in two columns with a caption width per column, passing task, profile and read-only calls
// on to its rows. TKBKGroupFilter is the "kbkgroup" editor, whose control is one code group;
// the expense filter and the codes tab sheet build groups of their own.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "package/codes/CompositeControlEx.h"
#include "package/codes/LabelOrientation.h"
#include "package/common/FrameFieldEditor.h"
#include "package/common/RunTimeControlEx.h"
#include "platform/vcl/Forms.h"

class IClientObject;
class TPanel;
class TSheetValuesViewer;

class TKBKGroupFrame : public TFrame, public TCompositeControlEx {
 public:
  TKBKGroupFrame(TComponent* aOwner, IClientObject* aClientObj, THashedStringList* CacheList,
                 TSheetValuesViewer* aFilterViewer, TLabelOrientation aLabelOrient);
  ~TKBKGroupFrame() override;
  std::string ClassName() const override { return "TKBKGroupFrame"; }

  // Both reach only the rows CreateControls builds afterwards.
  void SetPrefix(const std::string& APrefix) { FPrefix = APrefix; }
  void PutParams(TStringList* ParamList) { FParamList = ParamList; }
  // Builds one row per item of the code list; an init failure is shown, then aborts silently.
  void CreateControls(const std::string& aKBK);
  TWinControl* GetControlParent();
  // Twice the width of one row + 10.
  int GetRealWidth();
  void RecalcDimensions();
  int GetKBKFilterHeigth();
  int GetKBKFilterWidth();

  void FillTaskElem(const IXMLDOMElementPtr& aElem) { fillTaskElem(aElem); }

  int MaxRowsInSheet() const { return fMaxRowsInSheet; }

  TPanel* pnlKBK;

 private:
  // Measures a throw-away row of this group's caption orientation.
  void MeasureRow();
  // Every owned component with IRunTimeControlEx, in component order.
  void ForEachControl(const TStep& step) override { ForEachOwnedControl(*this, step); }

  IClientObject* fClientObj;  // borrowed, not counted
  int fMaxRowsInSheet = 0;
  int fKBKFilterHeigth = 0;
  int fKBKFilterWidth = 0;
  TSheetValuesViewer* fFilterViewer;  // borrowed, may be null
  THashedStringList* fCacheList;      // borrowed
  TLabelOrientation fLabelOrient;
  TStringList* FParamList = nullptr;  // borrowed, may be null
  bool fLoaded = false;
  std::string FPrefix;
};

class TKBKGroupFilter : public TFrameFieldEditor<TKBKGroupFrame> {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  TKBKGroupFrame* Group() const { return FrameOrNull(); }

 protected:
  // Raises when the parameter has no "params" element (the code list is read from it).
  TKBKGroupFrame* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                             const IXMLDOMElementPtr& AParamElement) override;

 private:
  IXMLDOMElementPtr fElemParams;
};
