#include "host/EditFieldEditor.h"

#include "platform/vcl/StdCtrls.h"

void TEditFieldEditor::CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                                    const IXMLDOMElementPtr& AParamElement) {
  TCaptionedFieldEditor::CreateEditor(AParent, AClientObject, AParamElement);
  fEdit = new TEdit(AParent);
  fEdit->SetName(prepareName(ParamName) + "Edit");
  fEdit->SetParent(AParent);
  fEdit->SetText("");
  EditorControl = fEdit;
  if (WidthChars == 0) WidthChars = DefaultWidthChars;
  fEdit->SetWidth(WidthChars * Factory->GetCharWidth());
  if (HeightLines >= 1) fEdit->SetHeight(HeightLines * Factory->GetLineHeight() + 6);
}

Variant TEditFieldEditor::GetValue() {
  return Variant(fEdit->Text());
}

// Null clears the field, as an empty value would.
void TEditFieldEditor::SetValue(const Variant& Value) {
  fEdit->SetText(VarToStr(Value));
}

void TEditFieldEditor::SetReadOnly(bool Value) {
  TCaptionedFieldEditor::SetReadOnly(Value);
  fEdit->SetReadOnly(Value);
}
