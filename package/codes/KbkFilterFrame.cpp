// A code filter row: the code of one classification, typed or picked, and its "except" box.
#include "package/codes/KbkFilterFrame.h"

#include <cmath>

#include "host/BudgetCodeValues.h"
#include "host/CodeMasks.h"
#include "host/HostEnvironment.h"
#include "host/ReferenceEdit.h"
#include "host/TextUtils.h"
#include "package/codes/SheetValuesViewer.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// The layout of a row with its caption above the field. The row grows from its design height by
// this factor (27 pixels give 46) to take the caption's line over the field.
constexpr double kCaptionAboveHeightFactor = 1.7;
constexpr int kCaptionRaise = 2;       // the caption moves up towards the row's top edge
constexpr int kFieldBelowCaption = 5;  // the field starts this far below the caption's height
// The check box sits 2 pixels lower than the field, level with the field's text.
constexpr int kCheckBoxBelowCaption = kFieldBelowCaption + 2;
constexpr int kFieldLeft = 1;       // inside the row's left border
constexpr int kCheckBoxGap = 4;     // between the field and the check box
constexpr int kRowRightMargin = 5;  // after the check box

// RefName is matched first against the edit's reference name and then against the row's code name,
// so a row of this table may be keyed by either.
struct TCaptionRow {
  const char* RefName;
  const char* Caption;
};

// Captions of the code kinds for when the host has none, by reference name.
constexpr TCaptionRow kCodeCaptions[] = {
    {"KFSR", "КФСР:"},
    {"KCSR", "КЦСР:"},
    {"KVR", "КВР:"},
    {"KESR", "КОСГУ:"},
    {"KADMR", "КВСР:"},
    {"KDF", "Доп.ФК:"},
    {"KDE", "Доп.ЭК:"},
    {"KDR", "Доп.КР:"},
    {"KESD", "КОСГУ:"},
    {"KD", "КВД:"},
    {"KADMD", "Гл.Адм:"},
    {"KDT", "Тип дохода:"},
    {"KDD", "Доп.КД:"},
    {"KESI", "КОСГУ:"},
    {"KI", "КВИ:"},
    {"KADMI", "Гл.Адм:"},
    {"KDI", "Доп.КИ:"},
    {"FINSOURCE", "КВФО:"},
    {"PURPOSEFULGRANT", "Код цели"},
    {"PURPOSEFULGRANTD", "Код цели"},
    {"PURPOSEFULGRANTI", "Код цели"},
    {"PURPOSEFULGRANT_CODE", "Код цели"},
    {"PURPOSEFULGRANTD_CODE", "Код цели"},
    {"PURPOSEFULGRANTI_CODE", "Код цели"},
};

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Code names become attribute and element names of the task and the profile, so each must be
// an XML name: a Latin letter, '_' or a non-ASCII character first, then also digits, '-' and
// '.'. (':' is left out: it would read as a namespace prefix.)
void CheckCodeName(const std::string& code) {
  // Every byte from 0x80 up counts as a letter, so a name in UTF-8 passes byte by byte without
  // being decoded. "KFSR" passes; "2KD" fails on its first byte.
  auto start = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
  };
  // The empty test must come first: it keeps an empty name from reaching code[0] and makes it
  // invalid.
  bool valid = !code.empty() && start(static_cast<unsigned char>(code[0]));
  for (char c : code) {
    const auto u = static_cast<unsigned char>(c);
    valid = valid && (start(u) || (u >= '0' && u <= '9') || u == '-' || u == '.');
  }
  if (!valid) throw Exception("code name '" + code + "' is not an XML name");
}

}  // namespace

// The children are looked up first because the layout step at the end moves them. A null viewer is
// allowed; the row then reports its selection to nobody. The row has no code yet: init must run
// before its value, task or profile methods mean anything.
TkbkFilterFrame::TkbkFilterFrame(TComponent* aOwner, TWinControl* aParent,
                                 THashedStringList* CacheList, TSheetValuesViewer* aFilterViewer,
                                 const std::string& APrefix, TLabelOrientation aLabelOrientation)
    : TFrame(aOwner, "KbkFilterFrame") {
  PublishHandler("chkClick", [this](TObject* sender) { chkClick(sender); });
  PublishHandler("edtDictChange", [this](TObject* sender) { edtDictChange(sender); });
  PublishHandler("edtDictExit", [this](TObject* sender) { edtDictExit(sender); });
  PublishHandler("edtDictKeyPress",
                 [this](TObject* sender, char32_t& key) { edtDictKeyPress(sender, key); });
  PublishHandler("edtDictRefToEdit",
                 [this](TCustomReferenceEdit* sender, Variant& result, bool toReference) {
                   edtDictRefToEdit(sender, result, toReference);
                 });
  lblCaption = FindChild<TLabel>("lblCaption");
  chk = FindChild<TCheckBox>("chk");
  edtDict = FindChild<TReferenceEdit>("edtDict");

  FPrefix = APrefix;
  SetParent(aParent);
  fFilterViewer = aFilterViewer;
  if (fFilterViewer) fFilterViewer->addControl(this);
  FFormattedValues = std::make_unique<TBudgetCodeValues>(this);
  fMaskedKBKEditor = getKbkRefMode();
  FFormattedValues->MaskedMode = fMaskedKBKEditor;
  fLabelOrientation = aLabelOrientation;
  if (fLabelOrientation == TLabelOrientation::Top) LayOutCaptionAbove();
}

TkbkFilterFrame::TkbkFilterFrame(TComponent* aOwner, TWinControl* aParent,
                                 THashedStringList* CacheList, TSheetValuesViewer* aFilterViewer,
                                 TLabelOrientation aLabelOrientation)
    : TkbkFilterFrame(aOwner, aParent, CacheList, aFilterViewer, std::string(), aLabelOrientation) {
}

TkbkFilterFrame::~TkbkFilterFrame() = default;

// Places the field and the box from the caption's height and the field's width, so both must have
// their final size by now. With a field 100 wide and a box 60 wide, the box starts at 104 and ends
// at 164, and the row becomes 165 wide.
void TkbkFilterFrame::LayOutCaptionAbove() {
  SetHeight(static_cast<int>(std::lround(Height() * kCaptionAboveHeightFactor)));
  lblCaption->SetAlignment(TAlignment::taLeftJustify);
  lblCaption->SetTop(lblCaption->Top() - kCaptionRaise);
  edtDict->SetTop(lblCaption->Height() + kFieldBelowCaption);
  edtDict->SetLeft(kFieldLeft);
  chk->SetTop(lblCaption->Height() + kCheckBoxBelowCaption);
  chk->SetLeft(edtDict->Width() + kCheckBoxGap);
  SetWidth(edtDict->Width() + chk->Width() + kRowRightMargin);
}

// Checks the name before touching anything, so a bad name raises with the row unchanged. The code
// kind comes before the caption, the mask and the viewer refresh, since all of them depend on the
// reference name and flags it sets.
int TkbkFilterFrame::init(IClientObject* aObj, const std::string& aCodeStr,
                          const std::string& aCodeVal, bool WO_flag) {
  CheckCodeName(aCodeStr);
  FCodeResult = true;
  ChangeMaskEditWndProc(edtDict);
  edtDict->SetText(aCodeVal);
  // Set before ConfigureCodeKind, which may shorten it for purposeful grants.
  fCodeName = aCodeStr;
  ConfigureCodeKind(aCodeStr);
  edtDict->SetRefOnly(false);
  edtDict->SetClientObject(aObj);
  chk->SetChecked(WO_flag);
  lblCaption->SetCaption(getCaption(edtDict));
  // Purposeful-grant rows skip this step, as they do all the code-mask handling.
  if (!FSimpleRef) customize();
  displaySelfValues();
  // Only a caption on the left pushes the field aside, so only then is the text measured and the
  // row refitted. With the caption above, the width from the layout step stands.
  if (fLabelOrientation == TLabelOrientation::Left) {
    TForm* form = GetParentForm(this);
    TCanvas& canvas = form ? form->Canvas() : lblCaption->Canvas();
    setWidth(canvas.TextWidth(lblCaption->Caption()));
  }
  return lblCaption->Width();
}

// Two flags steer the rest of the class. FSimpleRef turns off mask and key handling; FCodeResult
// says whether the row's value is its text (true) or the keys of the picked records (false). Both
// are reset here, so init can be run again for another code.
void TkbkFilterFrame::ConfigureCodeKind(const std::string& aCodeStr) {
  std::string refName = aCodeStr;
  std::string keyField = "CODE";
  std::string resultField = "CODE";
  FSimpleRef = false;
  FCodeResult = true;
  // These rows look records up by ID, yet FCodeResult stays true, so their text is still what goes
  // into the task and the profile.
  if (StartsWith(aCodeStr, "FSD") || StartsWith(aCodeStr, "FSI") || StartsWith(aCodeStr, "FSR")) {
    refName = "FINSOURCE";
    keyField = resultField = "ID";
  } else if (Contains(aCodeStr, "PURPOSEFULGRANT") && Contains(aCodeStr, "_CODE")) {
    // This case must precede the plain purposeful-grant one, whose test it would also meet.
    // "PURPOSEFULGRANTD_CODE" leaves fCodeName as "PURPOSEFULGRANTD"; fillTaskElem puts the suffix
    // back.
    refName = "VELKPURPOSEFULGRANT";
    FSimpleRef = true;
    fCodeName = aCodeStr.substr(0, aCodeStr.find("_CODE"));
  } else if (Contains(aCodeStr, "PURPOSEFULGRANT")) {
    refName = "VELKPURPOSEFULGRANT";
    keyField = "ID";
    FSimpleRef = true;
    FCodeResult = false;
  } else if (aCodeStr == "KADM") {
    // Only the reference name changes; the task and the profile still use the name KADM.
    refName = "KADMR";
  } else if (aCodeStr == "KES") {
    refName = "KESR";
  }
  edtDict->SetRefName(refName);
  edtDict->SetKeyFieldName(keyField);
  edtDict->SetResultFieldName(resultField);
  // A row whose value is the selection's keys keeps no text that names no record; a code row's
  // text is its value.
  edtDict->SetKeepsUnknownText(FCodeResult);
}

// Moves the field and the box by the change in caption width, so the gaps between them are kept.
// Going from 50 to 70 shifts both 20 pixels right; a repeat with 70 shifts nothing. The row then
// ends exactly at the box's right edge.
void TkbkFilterFrame::setWidth(int labelWidth) {
  int d = labelWidth - lblCaption->Width();
  lblCaption->SetWidth(labelWidth);
  edtDict->SetLeft(edtDict->Left() + d);
  chk->SetLeft(chk->Left() + d);
  SetWidth(chk->Left() + chk->Width());
}

// The host's caption wins, then the table by reference name, then the table by code name. A row
// for "PURPOSEFULGRANTD" asks the host for "PURPOSEFULGRANTD_ID"; failing that, its reference name
// is not in the table, but its code name is.
std::string TkbkFilterFrame::getCaption(TCustomReferenceEdit* edit) {
  std::string caption;
  if (fCodeName == "FSD" || fCodeName == "FSR" || fCodeName == "FSI" || FSimpleRef)
    caption = GetCoordCaption(fCodeName + "_ID");
  else
    caption = GetReferenceCoordCaption(edit->RefName());
  if (!caption.empty()) return caption;
  // No row names the purposeful-grant reference itself: those rows are found by code name.
  for (const std::string& name : {edit->RefName(), fCodeName})
    for (const TCaptionRow& row : kCodeCaptions)
      if (name == row.RefName) return row.Caption;
  // Empty here: a code unknown to both the host and the table gets a blank caption.
  return caption;
}

// Hands the text and the reference's mask to FFormattedValues. Only in masked mode does the result
// go back into the edit, with the mask set before the text; otherwise the text stays as given.
void TkbkFilterFrame::customize() {
  FFormattedValues->MaskedMode = fMaskedKBKEditor;
  std::string maskValue = GetCodeMaskValue(GetCodeMaskFresh(edtDict->RefName()), 1, false);
  FFormattedValues->setValues(edtDict->Text(), maskValue);
  if (fMaskedKBKEditor) {
    edtDict->SetEditMask(FFormattedValues->getCodeMask());
    edtDict->SetText(FFormattedValues->getCodeValues());
  }
}

// A picked record's value comes first. Typed text that resolves to no record is returned as it
// stands, provided the edit is not limited to references; with no text either, the result is null.
Variant TkbkFilterFrame::getDictValue() {
  Variant v = edtDict->GetRefValue();
  if (v.IsNull() && !edtDict->RefOnly() && !edtDict->Text().empty()) v = edtDict->Text();
  return v;
}

Variant TkbkFilterFrame::getValue() {
  if (chk->Checked()) return Variant::Array({getDictValue(), Variant(true)});
  return getDictValue();
}

// For code KFSR with text 0100 this gives "KFSR:0100", or "-KFSR:0100" when the box is ticked.
std::string TkbkFilterFrame::getTextValue() {
  if (edtDict->Text().empty()) return {};
  return (chk->Checked() ? "-" : "") + fCodeName + ":" + edtDict->Text();
}

// Dots, asterisks, spaces and commas alone do not make a filter: " . . " and "*" count as empty,
// while "01.*" counts as filled because of its digits.
bool TkbkFilterFrame::isNotEmptyText() {
  if (edtDict->Text().empty()) return false;
  for (char c : Trim(edtDict->Text()))
    if (c != '.' && c != '*' && c != ' ' && c != ',') return true;
  return false;
}

// Uses the stricter isNotEmptyText, so a field holding only mask punctuation shows nothing,
// although getTextValue would still return it. The trailing space keeps the pieces apart when they
// are joined.
std::string TkbkFilterFrame::getDisplayValue() {
  if (!isNotEmptyText()) return {};
  return lblCaption->Caption() + " " + (chk->Checked() ? "кроме " : "") + edtDict->Text() + " ";
}

// A row without a parent, such as one built only for measuring, leaves the viewer alone.
void TkbkFilterFrame::displaySelfValues() {
  if (Visible() && fFilterViewer && Parent()) fFilterViewer->setFilterValues();
}

void TkbkFilterFrame::SetReadOnly(const bool Value) {
  edtDict->SetReadOnly(Value);
  chk->SetEnabled(!Value);
}

// The lambda captures the edit and not the row, which is enough because MaskEditWndProc is static.
void TkbkFilterFrame::ChangeMaskEditWndProc(TCustomReferenceEdit* AMaskEdit) {
  AMaskEdit->WindowProc = [AMaskEdit](TMessage& message) { MaskEditWndProc(AMaskEdit, message); };
}

// Other messages go to WndProc directly. Going through the WindowProc property would come straight
// back here and never end.
void TkbkFilterFrame::MaskEditWndProc(TCustomReferenceEdit* AMaskEdit, TMessage& Message) {
  if (Message.Msg == CM_EXIT)
    AMaskEdit->DoExit();
  else
    AMaskEdit->WndProc(Message);
}

// Rejects a change that makes a code longer than its mask, checking each item of the comma list
// without its dots. With a mask length of 4, "0100" and "01.00" pass, "01000" is undone, and so is
// "0100.", whose last dot would open a part beyond the mask.
void TkbkFilterFrame::edtDictChange(TObject*) {
  // Undoing changes the text and can raise this event again; the flag ends that nested call at
  // once.
  if (fUndoing) return;
  if (FSimpleRef) {
    displaySelfValues();
    return;
  }
  // A classification without a code mask takes codes of any length.
  std::string mask = GetCodeMaskFresh(edtDict->RefName());
  if (!mask.empty()) {
    int m = GetMaskLength(mask);
    TStringList items;
    items.SetCommaText(edtDict->Text());
    for (const std::string& item : items.ToVector()) {
      int d = Utf8Length(DeleteDots(item));
      if (d > m || (d == m && !item.empty() && item.back() == '.')) {
        // The text before the change may itself be over-long: undo once, never back again.
        fUndoing = true;
        edtDict->Undo();
        fUndoing = false;
        edtDict->ClearUndo();
        return;
      }
    }
  }
  // The accepted text becomes the new starting point, so a later undo takes back only what was
  // changed after it.
  edtDict->ClearUndo();
  displaySelfValues();
}

void TkbkFilterFrame::edtDictRefToEdit(TCustomReferenceEdit* Sender, Variant& LookupResult,
                                       bool ToReference) {
  // Rows valued by keys skip the code conversion. Grant rows valued by code still go through it,
  // unlike in the key and exit handlers, which skip both kinds of grant row.
  if (FSimpleRef && !FCodeResult) return;
  ReportCODERefToEdit(Sender, LookupResult, ToReference, fMaskedKBKEditor);
}

void TkbkFilterFrame::edtDictKeyPress(TObject* Sender, char32_t& Key) {
  if (!FSimpleRef) ReportCodeControlKeyPress(Sender, Key, fMaskedKBKEditor);
}

void TkbkFilterFrame::edtDictExit(TObject* Sender) {
  if (!FSimpleRef) ReportCodeControlExit(Sender, fMaskedKBKEditor);
}

void TkbkFilterFrame::chkClick(TObject*) {
  displaySelfValues();
}

// --- persistence ---

std::string TkbkFilterFrame::GetValueEx() {
  // An empty field is stored as a marker, which SetValueEx turns back into empty text.
  if (edtDict->Text().empty()) return EMPTY_RP_VALUE;
  if (FCodeResult) return edtDict->Text();
  return VarToStr(edtDict->GetRefValue());
}

// The counterpart of GetValueEx: grant rows take back text or keys as FCodeResult says, and other
// rows take text. When the reference has a mask, it is set on the edit before the text, or cleared
// if masked mode is off.
void TkbkFilterFrame::SetValueEx(const std::string& value) {
  std::string s = value == EMPTY_RP_VALUE ? std::string() : value;
  if (FSimpleRef) {
    if (FCodeResult)
      edtDict->SetText(s);
    else
      edtDict->SetRefValue(s);
    return;
  }
  std::string mask = GetCodeMaskFresh(edtDict->RefName());
  if (!mask.empty()) {
    FFormattedValues->setValues(s, GetCodeMaskValue(mask, 1, false));
    edtDict->SetEditMask(fMaskedKBKEditor ? FFormattedValues->getCodeMask() : std::string());
    // Under a mask the code goes in without its dots, as the mask lays it out.
    if (edtDict->IsMasked()) s = FFormattedValues->getCodeValues();
  }
  edtDict->SetText(s);
}

// With prefix "A_", code KFSR, text 0100 and the box ticked, the element gets A_KFSR="0100" and
// WO_A_KFSR="1". The value is written even when empty, but the WO_ attribute only when the box is
// ticked.
void TkbkFilterFrame::fillTaskElem(const IXMLDOMElementPtr& aElem) {
  std::string name = FPrefix + fCodeName;
  std::string value = edtDict->Text();
  if (edtDict->RefName() == "FINSOURCE") {
    value = Trim(value);
  } else if (!FCodeResult) {
    value = VarToStr(edtDict->GetRefValue());
  } else if (FSimpleRef) {
    name += "_CODE";
  }
  aElem->setAttribute(name, value);
  if (chk->Checked()) aElem->setAttribute("WO_" + name, "1");
}

// Unlike the task, the profile leaves out the prefix and always stores the state of the box, so
// loading can also untick it.
void TkbkFilterFrame::fillProfileElem(const IXMLDOMElementPtr& aElem) {
  IXMLDOMDocumentPtr document = aElem->ownerDocument();
  IXMLDOMElementPtr field = document->createElement("field_" + fCodeName);
  aElem->appendChild(field);
  field->setAttribute("name", fCodeName);
  field->setAttribute("value", GetValueEx());
  IXMLDOMElementPtr exclude = document->createElement("field_WO_" + fCodeName);
  aElem->appendChild(exclude);
  exclude->setAttribute("name", "WO_" + fCodeName);
  exclude->setAttribute("value", chk->Checked() ? "1" : "0");
}

// An element absent from the profile leaves that part of the row as it is. The names are built
// from fCodeName, so init must have run.
void TkbkFilterFrame::loadFromProfileElem(const IXMLDOMElementPtr& aElem) {
  if (IXMLDOMElementPtr field = FirstElementByTagName(aElem, "field_" + fCodeName))
    SetValueEx(AttributeText(field, "value"));
  if (IXMLDOMElementPtr exclude = FirstElementByTagName(aElem, "field_WO_" + fCodeName))
    chk->SetChecked(AttributeText(exclude, "value") == "1");
}
