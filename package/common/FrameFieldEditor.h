// The base of the budget-code editors whose control is one frame of the budget-code tree (a code
// group, an expense filter, a codes tab sheet): task, profile and read-only calls travel down to
// the frame through IRunTimeControlEx, and the host's parameter list reaches it through PutParams.
#pragma once

#include "host/CustomFieldEditor.h"
#include "platform/xml/XmlDom.h"

template <class TFrameKind>
class TBudgetFrameEditor : public TCustomFieldEditor {
 public:
  using TCustomFieldEditor::TCustomFieldEditor;

  // The content travels only through the task and the profile.
  Variant GetValue() override { return Variant(); }
  void SetValue(const Variant&) override {}

  // The frame writes its attributes straight onto the task element.
  bool UpdateXMLTask(const IXMLDOMElementPtr& Element) override {
    if (fFrame) fFrame->fillTaskElem(Element);
    return true;
  }
  // One "field" element named after the parameter holds the frame's profile elements.
  bool UpdateReportProfileTask(const IXMLDOMElementPtr& Element) override {
    IXMLDOMElementPtr field = AppendProfileField(Element);
    if (fFrame) fFrame->fillProfileElem(field);
    return true;
  }
  bool LoadFromReportProfileTask(const IXMLDOMElementPtr& Element) override {
    if (fFrame && Element) fFrame->loadFromProfileElem(Element);
    return true;
  }
  void SetReadOnly(bool Value) override {
    TCustomFieldEditor::SetReadOnly(Value);
    if (fFrame) fFrame->SetReadOnly(Value);
  }
  void UpdateEditorSettings() override {
    TCustomFieldEditor::UpdateEditorSettings();
    if (fFrame) fFrame->SetReadOnly(GetReadOnly());
  }
  void PutParams(TStringList* Params) override {
    TCustomFieldEditor::PutParams(Params);
    if (fFrame) fFrame->PutParams(Params);
  }

 protected:
  TFrameKind* fFrame = nullptr;  // made by CreateEditor; owned by the parent control
};
