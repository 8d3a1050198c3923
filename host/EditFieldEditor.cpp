// The host's "edit" editor: a captioned single-line edit.
#include "host/EditFieldEditor.h"

#include "platform/vcl/StdCtrls.h"

// Shows a parameter as one line of text under its caption, the text being its value. CreateEditor
// sets fEdit and EditorControl together; the value and read-only calls fetch the edit through
// Edit, which raises before that.
void TEditFieldEditor::CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                                    const IXMLDOMElementPtr& AParamElement) {
  TGuardedFieldEditor::CreateEditor(AParent, AClientObject, AParamElement);
  fEdit = new TEdit(AParent);
  fEdit->SetName(prepareName(ParamName) + "Edit");
  fEdit->SetParent(AParent);
  fEdit->SetText("");
  EditorControl = fEdit;
  // Stored back, so that RestoreDefWidth can later return to this width.
  if (WidthChars == 0) WidthChars = DefaultWidthChars;
  fEdit->SetWidth(WidthChars * Factory->GetCharWidth());
  if (HeightLines >= 1) fEdit->SetHeight(HeightLines * Factory->GetLineHeight() + 6);
}

Variant TEditFieldEditor::GetValue() {
  return Variant(Edit("GetValue")->Text());
}

// Null clears the field, as an empty value would.
void TEditFieldEditor::SetValue(const Variant& Value) {
  Edit("SetValue")->SetText(VarToStr(Value));
}

void TEditFieldEditor::SetReadOnly(bool Value) {
  // Fetched first, so a call made too early raises before the flag or label changes.
  TEdit* edit = Edit("SetReadOnly");
  TGuardedFieldEditor::SetReadOnly(Value);
  edit->SetReadOnly(Value);
}

TEdit* TEditFieldEditor::Edit(const char* call) const {
  RequireControl(call);
  return fEdit;
}
