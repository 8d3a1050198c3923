// The editor framework's base editors: the default value, size, task and profile behaviour.
#include "host/CustomFieldEditor.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

// Gives every editor its default behaviour around one control, EditorControl, which a derived
// CreateEditor builds after calling the inherited one. Until then the size and move steps here do
// nothing. Values travel through the virtual GetValue and SetValue, and text, defaults, tasks and
// profiles are built on these. An editor that also implements IXmlValue is found by dynamic_cast
// and exchanges XML elements instead. The captioned variant adds a label and shifts its control
// down by the label's line.
std::string prepareName(const std::string& ParamName) {
  // Per code point, so that a Cyrillic letter gives one "_", not one for each of its bytes.
  std::string name;
  for (char32_t c : Utf8Decode(ParamName)) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // The cast loses nothing, as allowed characters are ASCII.
    name += allowed ? static_cast<char>(c) : '_';
  }
  // The emptiness test must come first, since name[0] is read after it. "1-A" becomes "_1_A".
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(name.begin(), '_');
  return name;
}

TCustomFieldEditor::TCustomFieldEditor(TWinControl* AParent, IClientObject* AClientObject,
                                       IXMLDOMElementPtr AParamElement,
                                       IFieldEditorFactory* AFactory)
    : ParamElement(std::move(AParamElement)),
      Factory(AFactory),
      fParent(AParent),
      fClientObject(AClientObject) {}

TCustomFieldEditor::~TCustomFieldEditor() = default;

Variant TCustomFieldEditor::GetValue() {
  return Variant();
}

void TCustomFieldEditor::SetValue(const Variant&) {}

// Zero by zero without a control, so a caller can ask at any time.
TSize TCustomFieldEditor::GetSize() {
  if (!EditorControl) return {};
  return {EditorControl->Width(), EditorControl->Height()};
}

void TCustomFieldEditor::SetSize(const TSize& Size) {
  if (!EditorControl) return;
  EditorControl->SetWidth(Size.cx);
  EditorControl->SetHeight(Size.cy);
}

std::string TCustomFieldEditor::GetText() {
  return VarToStr(GetValue());
}

void TCustomFieldEditor::SetText(const std::string& Text) {
  SetValue(Variant(Text));
}

void TCustomFieldEditor::CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                                      const IXMLDOMElementPtr& AParamElement) {
  // Both checks run before any field changes, so a failed call leaves the constructor's parent,
  // client and element in place.
  if (!AParent) throw Exception("parameter " + ParamName + ": CreateEditor: no parent control");
  if (!AParamElement)
    throw Exception("parameter " + ParamName + ": CreateEditor: no parameter element");
  fParent = AParent;
  fClientObject = AClientObject;
  ParamElement = AParamElement;
}

void TCustomFieldEditor::SetHeight(int Height) {
  if (EditorControl) EditorControl->SetHeight(Height);
}

// Undoes a resize by computing the width again: 20 characters of 8 pixels give 160. A WidthChars
// of 0 means no default is known and the width stays.
void TCustomFieldEditor::RestoreDefWidth() {
  if (EditorControl && Factory && WidthChars > 0)
    EditorControl->SetWidth(WidthChars * Factory->GetCharWidth());
}

bool TCustomFieldEditor::GetReadOnly() {
  return FReadOnly;
}

void TCustomFieldEditor::SetReadOnly(bool Value) {
  FReadOnly = Value;
}

void TCustomFieldEditor::EditorExit() {}

void TCustomFieldEditor::EditorChanged() {
  SendChanged(EditorControl);
}

// An XML default wins, but only in an editor that takes XML; any other editor ignores DefaultXml
// and gets DefaultValue, which is Null unless the host filled it.
void TCustomFieldEditor::SetDefault() {
  if (DefaultXml) {
    if (auto* xmlValue = dynamic_cast<IXmlValue*>(this)) {
      xmlValue->SetValueXML(DefaultXml);
      return;
    }
  }
  SetValue(DefaultValue);
}

void TCustomFieldEditor::SetupSettings() {}

void TCustomFieldEditor::UpdateEditorSettings() {
  // Looks redundant, but the call is virtual: it makes a derived editor apply the stored flag to
  // its control again.
  SetReadOnly(GetReadOnly());
}

void TCustomFieldEditor::PutParams(TStringList* Params) {
  // Only the pointer is kept, so the list must outlive its use through Params().
  fParams = Params;
}

void TCustomFieldEditor::Move(TWinControl* AParent, int X, int Y) {
  if (!EditorControl) return;
  EditorControl->SetParent(AParent);
  EditorControl->SetLeft(X);
  EditorControl->SetTop(Y);
}

// An XML value becomes a child element named ParamName, a plain one an attribute of that name. A
// null or empty plain value writes nothing.
bool TCustomFieldEditor::UpdateXMLTask(const IXMLDOMElementPtr& Element) {
  if (auto* xmlValue = dynamic_cast<IXmlValue*>(this)) {
    IXMLDOMElementPtr child = Element->ownerDocument()->createElement(ParamName);
    Element->appendChild(child);
    xmlValue->GetValueXML(child);
    return true;
  }
  const Variant value = GetValue();
  if (!VarIsNullOrEmpty(value)) Element->setAttribute(ParamName, Variant(value.AsString()));
  return true;
}

IXMLDOMElementPtr TCustomFieldEditor::AppendProfileField(const IXMLDOMElementPtr& Element) const {
  IXMLDOMElementPtr field = Element->ownerDocument()->createElement("field");
  field->setAttribute("name", Variant(ParamName));
  Element->appendChild(field);
  return field;
}

// Unlike in the task, the parameter's name is stored as data in the field's "name" attribute. The
// field is appended before the value is read, so an empty value still leaves a field, just without
// "value".
bool TCustomFieldEditor::UpdateReportProfileTask(const IXMLDOMElementPtr& Element) {
  IXMLDOMElementPtr field = AppendProfileField(Element);
  if (auto* xmlValue = dynamic_cast<IXmlValue*>(this)) {
    xmlValue->GetValueXML(field);
    return true;
  }
  const Variant value = GetValue();
  if (!VarIsNullOrEmpty(value)) field->setAttribute("value", Variant(value.AsString()));
  return true;
}

// Element is the parameter's own field, as UpdateReportProfileTask writes it, not the element
// holding all fields.
bool TCustomFieldEditor::LoadFromReportProfileTask(const IXMLDOMElementPtr& Element) {
  if (auto* xmlValue = dynamic_cast<IXmlValue*>(this)) {
    xmlValue->SetValueXML(Element);
    return true;
  }
  // A field saved without "value" passes the missing attribute's Null on to SetValue, so emptiness
  // survives saving and loading.
  SetValue(Element->getAttribute("value"));
  return true;
}

void TCustomFieldEditor::NotifyEvent(TEvent) {}

void TCustomFieldEditor::Notify(TCustomFieldEditor*, TEvent, const IXMLDOMElementPtr&) {}

void TCustomFieldEditor::RequireControl(const char* call) const {
  if (!EditorControl)
    throw Exception("parameter " + ParamName + ": " + call +
                    " before CreateEditor built the editor");
}

void TCustomFieldEditor::SendChanged(TControl* control) {
  if (!control) return;
  // Perform calls the control's message handling directly, so handlers have finished when this
  // returns.
  control->Perform(CM_CHANGED, 0, reinterpret_cast<intptr_t>(control->Parent()));
}

TCaptionedFieldEditor::~TCaptionedFieldEditor() {
  delete fCaptionLabel;
}

void TCaptionedFieldEditor::CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                                         const IXMLDOMElementPtr& AParamElement) {
  // Must run first: it rejects a missing parent before the label is built on it.
  TCustomFieldEditor::CreateEditor(AParent, AClientObject, AParamElement);
  fCaptionLabel = new TLabel(AParent);
  // The suffix keeps the label's name apart from that of the control, which shares the prefix.
  fCaptionLabel->SetName(prepareName(ParamName) + "Caption");
  fCaptionLabel->SetParent(AParent);
  fCaptionLabel->SetCaption(Caption);
  fCaptionLabel->SetLeft(0);
  fCaptionLabel->SetTop(0);
}

TSize TCaptionedFieldEditor::GetSize() {
  TSize size = TCustomFieldEditor::GetSize();
  // Without a control the size stays zero instead of reporting a bare caption line.
  if (EditorControl) size.cy += CaptionLineHeight;
  return size;
}

void TCaptionedFieldEditor::SetSize(const TSize& Size) {
  // The reverse of GetSize: a total height of 40 leaves 21 for the control, and GetSize then adds
  // the 19 back.
  TCustomFieldEditor::SetSize({Size.cx, Size.cy - CaptionLineHeight});
}

void TCaptionedFieldEditor::SetReadOnly(bool Value) {
  TCustomFieldEditor::SetReadOnly(Value);
  // The label exists only after CreateEditor, while the flag can be set earlier.
  if (fCaptionLabel) fCaptionLabel->SetEnabled(!Value);
}

void TCaptionedFieldEditor::Move(TWinControl* AParent, int X, int Y) {
  // X and Y place the whole editor: at Y = 10 the label sits at 10 and the control at 29.
  TCustomFieldEditor::Move(AParent, X, Y + CaptionLineHeight);
  if (!fCaptionLabel) return;
  fCaptionLabel->SetParent(AParent);
  fCaptionLabel->SetLeft(X);
  fCaptionLabel->SetTop(Y);
}
