// The host's own single-line text editor, registered by the factory base as "edit", so that
// report forms can carry ordinary parameters beside the package's editors. The edit announces
// its changes itself (CM_CHANGED up its parent chain), as the platform's edits do.
#pragma once

#include "host/CustomFieldEditor.h"

class TEdit;

class TEditFieldEditor : public TGuardedFieldEditor<TCaptionedFieldEditor> {
 public:
  using TGuardedFieldEditor::TGuardedFieldEditor;

  static constexpr int DefaultWidthChars = 20;

  void CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                    const IXMLDOMElementPtr& AParamElement) override;
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  void SetReadOnly(bool Value) override;

 private:
  TEdit* Edit(const char* call) const;

  TEdit* fEdit = nullptr;  // owned by the parent control
};
