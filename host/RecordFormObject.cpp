// The record form object: a modal form of labelled fields built from a server preview.
#include "host/RecordFormObject.h"

#include <algorithm>

#include "host/CustomFieldEditor.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// Turns a PREVIEW element into a form, runs it modally and reads the answer back as XML.
// SetFormData must come first: it builds the form and, through AddField, a list of entries that
// tie each field name to its control. ShowModalForm then checks an accepted answer, and
// GetResultXml writes the entries out in preview order. Both read values through ValueOf, so the
// value that is checked is also the one that is reported. The form object outlives its modal run,
// which is why its controls can still be read afterwards.
constexpr int kMargin = 8;
constexpr int kRowGap = 3;
constexpr int kLabelColumn = 160;
constexpr int kEditHeight = 21;
constexpr int kMemoLines = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMaxFieldChars = 1000;

std::string Attr(const IXMLDOMElementPtr& element, const char* name) {
  return AttributeText(element, name);
}

// A name for a control of the form that no other component of it has yet.
std::string UniqueName(const TForm& form, const std::string& base) {
  // The first clash gets the suffix 2: with "edtSum" taken the next names are "edtSum_2" and
  // "edtSum_3". Two field names may give the same base, and a field may be called like one of the
  // buttons.
  std::string name = base;
  for (int n = 2; form.FindComponent(name); ++n) name = base + "_" + std::to_string(n);
  return name;
}

template <class C>
C* NewControl(TForm& form, const std::string& name, int left, int top, int width, int height) {
  // The form owns the control from here on and deletes it, so callers keep plain pointers.
  auto* control = new C(&form);
  control->SetName(UniqueName(form, name));
  control->SetParent(&form);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

TRecordFormObject::TRecordFormObject(IHostObject* owner, std::string instanceName,
                                     const std::string& options)
    : fOwner(owner), fInstanceName(std::move(instanceName)) {
  // The options are name=value pairs: "PREVIEWMODE=1,READONLY_MODE=1" switches the mode on, while
  // a missing entry or another value leaves the fields to their own READ_ONLY.
  TStringList list;
  list.SetCommaText(options);
  fReadOnlyMode = list.Values("READONLY_MODE") == "1";
}

// Defined here, where TForm is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete the form.
TRecordFormObject::~TRecordFormObject() = default;

void TRecordFormObject::ReleaseObject(const std::string& name, int) {
  throw Exception("record form " + fInstanceName + ": owns no object '" + name + "'");
}

void TRecordFormObject::SetFormData(IClientObject*, int kind, const Variant& data) {
  if (kind != kRecordFormPreview)
    throw Exception("record form " + fInstanceName + ": unknown data kind " + std::to_string(kind));
  IXMLDOMElementPtr preview = LoadXmlElement(VarToStr(data), "record form preview");
  if (preview->tagName() != "PREVIEW")
    throw Exception("record form " + fInstanceName + ": the data is a " + preview->tagName() +
                    ", not a PREVIEW");
  // The entries point at controls of the previous form, so they go before that form is replaced
  // and its controls die with it.
  fFields.clear();
  fForm = std::make_unique<TForm>(nullptr);
  fForm->SetName("RecordForm");
  fForm->SetCaption(Attr(preview, "CAPTION"));
  int top = kMargin;
  IXMLDOMNodeListPtr fields = preview->getElementsByTagName("FIELD");
  for (int i = 0; i < fields->length(); ++i) AddField(AsElement(fields->item(i)), top);
  int width = 0;
  for (int i = 0; i < fForm->ControlCount(); ++i)
    width = std::max(width, fForm->Controls(i)->Left() + fForm->Controls(i)->Width());
  // The widest control sets the width, but both buttons must fit: 2 * 75 + 3 * 8 = 174 pixels at
  // least. At 174 OK starts at 8 and Cancel at 91, which leaves a margin of 8 on both sides and
  // between them.
  width = std::max(width + kMargin, 2 * kButtonWidth + 3 * kMargin);
  auto* ok = NewControl<TButton>(*fForm, "btnOK", width - 2 * (kButtonWidth + kMargin), top,
                                 kButtonWidth, kButtonHeight);
  ok->SetCaption("ОК");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* cancel = NewControl<TButton>(*fForm, "btnCancel", width - kButtonWidth - kMargin, top,
                                     kButtonWidth, kButtonHeight);
  cancel->SetCaption("Отмена");
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  fForm->SetClientWidth(width);
  fForm->SetClientHeight(top + kButtonHeight + kMargin);
}

// Adds one field at top and moves top down to the next free row; the caller places the buttons at
// the value left after the last field.
void TRecordFormObject::AddField(const IXMLDOMElementPtr& field, int& top) {
  TFieldEntry entry;
  entry.name = Attr(field, "NAME");
  if (entry.name.empty()) throw Exception("record form " + fInstanceName + ": a FIELD has no NAME");
  entry.caption = Attr(field, "CAPTION");
  entry.kind = Attr(field, "KIND");
  const std::string value = Attr(field, "DEF_VALUE");
  // A hidden field gets no control and takes up no row, but it keeps its place in fFields so that
  // the result still carries it.
  if (entry.kind == "hidden") {
    entry.hiddenValue = value;
    fFields.push_back(entry);
    return;
  }
  const std::string base = prepareName(entry.name);
  auto* label = NewControl<TLabel>(*fForm, "lbl" + base, kMargin, top + 3, 0, 0);
  label->SetAutoSize(true);
  label->SetCaption(entry.caption + ":");
  const int left = kMargin + kLabelColumn;
  // A field is 1 to 1000 characters wide, whatever the preview says.
  const int width =
      std::clamp(StrToIntDef(Attr(field, "WIDTH"), 25), 1, kMaxFieldChars) * CharWidthPx(U'0');
  // Either source is enough: the mode of the whole form or a non-zero READ_ONLY of this field. A
  // missing or non-numeric READ_ONLY counts as 0.
  const bool readOnly = fReadOnlyMode || StrToIntDef(Attr(field, "READ_ONLY"), 0) != 0;
  if (entry.kind == "code") {
    auto* combo = NewControl<TComboBox>(*fForm, base, left, top, width, kEditHeight);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    IXMLDOMNodeListPtr codes = field->getElementsByTagName("CODE");
    for (int i = 0; i < codes->length(); ++i) {
      // Items and entry.codes grow together, so a list line is also the index of its VALUE;
      // ValueOf relies on this.
      auto code = AsElement(codes->item(i));
      combo->Items().Add(Attr(code, "NAME"));
      entry.codes.push_back(Attr(code, "VALUE"));
    }
    auto found = std::find(entry.codes.begin(), entry.codes.end(), value);
    if (found != entry.codes.end())
      combo->SetItemIndex(static_cast<int>(found - entry.codes.begin()));
    combo->SetEnabled(!readOnly);
    entry.control = combo;
    // Read back from the control instead of copied from DEF_VALUE, so that the check in
    // ShowModalForm compares two values obtained the same way.
    entry.shownValue = ValueOf(entry);
  } else {
    const bool memo = entry.kind == "memo";
    const int height = memo ? kMemoLines * TextHeightPx() + 8 : kEditHeight;
    TCustomEdit* edit =
        memo ? static_cast<TCustomEdit*>(NewControl<TMemo>(*fForm, base, left, top, width, height))
             : NewControl<TEdit>(*fForm, base, left, top, width, height);
    // Without a valid SIZE the limit is 0, which means no limit.
    if (entry.kind == "text") edit->SetMaxLength(StrToIntDef(Attr(field, "SIZE"), 0));
    if (entry.kind == "reference") {
      edit->SetHint(Attr(field, "DEF_TEXT"));
      edit->SetShowHint(true);
    }
    edit->SetText(value);
    edit->SetReadOnly(readOnly);
    entry.control = edit;
    entry.shownValue = ValueOf(entry);
  }
  entry.readOnly = readOnly;
  // A plain field moves top by 21 + 3, so the first row at 8 is followed by one at 32; a memo
  // moves it by its own greater height.
  top += entry.control->Height() + kRowGap;
  fFields.push_back(entry);
}

int TRecordFormObject::ShowModalForm() {
  if (!fForm) throw Exception("record form " + fInstanceName + ": no form data was given");
  // Any way of closing the form other than OK counts as a cancel, and the values are then not
  // checked.
  if (fForm->ShowModal() != mrOk) return mrCancel;
  for (const TFieldEntry& entry : fFields) {
    const std::string value = ValueOf(entry);
    if (entry.readOnly && value != entry.shownValue)
      throw Exception("record form " + fInstanceName + ": " + entry.caption +
                      " is read-only: the answer changes it from '" + entry.shownValue + "' to '" +
                      value + "'");
    std::int64_t number = 0;
    // An empty number is accepted as "no value"; text outside the 64-bit range is refused like any
    // other non-integer.
    if (entry.kind == "number" && !value.empty() && !TryStrToInt64(value, number))
      throw Exception("record form " + fInstanceName + ": " + entry.caption + ": '" + value +
                      "' is not an integer");
  }
  return mrOk;
}

// Number text is trimmed here, so " 12 " is checked, compared and reported as "12"; other kinds
// keep their blanks. A list without a selected line gives an empty value.
std::string TRecordFormObject::ValueOf(const TFieldEntry& entry) const {
  if (!entry.control) return entry.hiddenValue;
  if (auto* combo = dynamic_cast<TComboBox*>(entry.control)) {
    const int index = combo->ItemIndex();
    return index < 0 ? "" : entry.codes[static_cast<size_t>(index)];
  }
  return entry.kind == "number" ? Trim(entry.control->Text()) : entry.control->Text();
}

std::string TRecordFormObject::GetResultXml() {
  if (!fForm) throw Exception("record form " + fInstanceName + ": no form data was given");
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr root = document->createElement("RESULT");
  document->appendChild(root);
  for (const TFieldEntry& entry : fFields) {
    IXMLDOMElementPtr field = document->createElement("field");
    field->setAttribute("name", Variant(entry.name));
    field->setAttribute("value", Variant(ValueOf(entry)));
    root->appendChild(field);
  }
  return root->xml();
}

TFormObjectBuilder RecordFormObjectBuilder() {
  return [](IHostObject* owner, IClientObject*, const std::string& instanceName,
            const std::string& options) -> std::unique_ptr<IFormObject> {
    return std::make_unique<TRecordFormObject>(owner, instanceName, options);
  };
}
