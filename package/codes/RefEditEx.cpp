// The reference filter frames of the expense filter: estimate, recipient and estimate kind.
#include "package/codes/RefEditEx.h"

#include <cmath>

#include "host/ReferenceEdit.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// Serves both as the box's caption and as the text measured for its width, so the two cannot drift
// apart.
const char* const kDownsCaption = "Учитывать подведомственные бланки расходов";

// The text after the first "=" of the first line named name; "" when there is none.
std::string ValueOf(const TStringList* list, const std::string& name) {
  // A null list, an absent line and an empty value all read as "". Use HasLine where the
  // difference matters.
  return list ? list->Values(name) : std::string();
}

// Lets a line with an empty value override a setting, where an absent line leaves it alone.
bool HasLine(const TStringList* list, const std::string& name) {
  return list && list->IndexOfName(name) >= 0;
}

// The "value" attribute of the first descendant of aElem with that tag, when there is one.
bool FindProfileValue(const IXMLDOMElementPtr& aElem, const std::string& tag, std::string& value) {
  IXMLDOMNodeListPtr found = aElem->getElementsByTagName(tag);
  // On false, value keeps whatever it held, so callers may use it only after true.
  if (found->length() == 0) return false;
  auto element = AsElement(found->item(0));
  value = AttributeText(element, "value");
  return true;
}

void AppendProfileElement(const IXMLDOMElementPtr& aElem, const std::string& tag,
                          const std::string& name, const std::string& value) {
  IXMLDOMElementPtr element = aElem->ownerDocument()->createElement(tag);
  aElem->appendChild(element);
  element->setAttribute("name", name);
  element->setAttribute("value", value);
}

// The loading code compares with "1", so any other stored text reads as off.
const char* Flag(bool value) {
  return value ? "1" : "0";
}

// The frame as messages name it: its owner gives it a name only after initRefEdit.
std::string Described(const TComponent& frame) {
  return frame.Name().empty() ? frame.ClassName() : frame.Name();
}

}  // namespace

// The kind's settings are not fetched here: in a base constructor a virtual call cannot reach the
// derived override. That is why initRefEdit is a separate step.
TRefEditEx::TRefEditEx(TComponent* aOwner, IClientObject* aClientObj, TStringList* aParams)
    : TFrame(aOwner, "RefEditEx"), FClientObj(aClientObj), FParams(aParams) {
  lblCaption = FindChild<TLabel>("lblCaption");
  edtDict = FindChild<TReferenceEdit>("edtDict");
  fCheckWo = FindChild<TCheckBox>("fCheckWo");
}

// Applies settings from weakest to strongest: the kind's defaults, the frame's own WO and DEF
// options, then the shared parameter list. The except state is collected in a local and set once
// at the end.
void TRefEditEx::initRefEdit(bool aReadOnly) {
  // Cleared first, or the SetReadOnly call below would be ignored on a frame locked earlier.
  FMasterReadOnly = false;
  // Any WO value shows the box, but only "1" ticks it. "WO=0" gives a visible, unticked box;
  // without WO the box is hidden and the frame narrows by its width.
  std::string wo = ValueOf(FParams, "WO");
  fCheckWo->SetVisible(!wo.empty());
  if (wo.empty()) SetWidth(Width() - fCheckWo->Width());

  std::string caption, refName, keyField, resultField, refParams;
  // For the estimate kind this call also builds the subordinate-blanks box and resizes the frame,
  // replacing the width set above.
  getRefEditParams(caption, refName, keyField, resultField, refParams, fParamName);

  edtDict->SetText("");
  edtDict->SetClientObject(FClientObj);
  edtDict->SetRefName(refName);
  edtDict->SetKeyFieldName(keyField);
  edtDict->SetResultFieldName(resultField);
  edtDict->SetRefParams(refParams);
  // The task carries the selection's keys: a text naming no record is not kept.
  edtDict->SetKeepsUnknownText(false);

  std::string hostCaption = GetReferenceCoordCaption(refName);
  lblCaption->SetCaption(hostCaption.empty() ? caption : hostCaption);

  bool except = wo == "1";
  std::string def = ValueOf(FParams, "DEF");
  if (!def.empty()) edtDict->SetText(StringReplace(StringReplace(def, "_", " "), "|", ","));

  SetReadOnly(aReadOnly);

  if (FParamList) {
    if (HasLine(FParamList, "WO_" + fParamName))
      except = ValueOf(FParamList, "WO_" + fParamName) == "1";
    // The shared list carries the selection's keys, not text as DEF does, hence SetRefValue.
    if (HasLine(FParamList, fParamName))
      edtDict->SetRefValue(Variant(ValueOf(FParamList, fParamName)));
    // Commas around both sides make only whole names match: ESTIMATE is not found in
    // "ESTIMATE2,ORG". A space after a comma would also prevent a match.
    if (HasLine(FParamList, "READONLY_CONTROLS") &&
        ("," + ValueOf(FParamList, "READONLY_CONTROLS") + ",").find("," + fParamName + ",") !=
            std::string::npos) {
      // The lock flag goes up after this call; set earlier, it would make SetReadOnly return
      // without doing anything.
      SetReadOnly(true);
      FMasterReadOnly = true;
    }
  }

  edtDict->UpdateRef(true);
  fCheckWo->SetChecked(except);
  FParams = nullptr;  // its owner frees it now
}

void TRefEditEx::SetReadOnly(const bool Value) {
  if (FMasterReadOnly) return;
  FReadOnly = Value;
  edtDict->SetReadOnly(Value);
  fCheckWo->SetEnabled(!Value);
}

std::string TRefEditEx::getRef() {
  return VarToStr(edtDict->GetRefValue());
}

std::string TRefEditEx::getText() {
  return edtDict->Text();
}

// The profile keeps the shown text while the task carries keys, so loading a profile has to look
// the records up again.
std::string TRefEditEx::GetValueEx() {
  std::string text = edtDict->Text();
  return text.empty() ? EMPTY_RP_VALUE : text;
}

void TRefEditEx::SetValueEx(const std::string& s) {
  edtDict->SetText(s == EMPTY_RP_VALUE ? std::string() : s);
  edtDict->UpdateRef(true);
}

// The selection and the WO_ attribute are always written, the latter as "1" or "0"; DOWNS appears
// only when its box exists and is ticked.
void TRefEditEx::writeTask(const IXMLDOMElementPtr& aElem, TCheckBox* aDowns) {
  Assert(!fParamName.empty(),
         "reference frame " + Described(*this) + " written before initRefEdit");
  aElem->setAttribute(fParamName, getRef());
  if (aDowns && aDowns->Checked()) aElem->setAttribute("DOWNS", "1");
  aElem->setAttribute("WO_" + fParamName, Flag(fCheckWo->Checked()));
}

// Element names use the lower-case parameter name. For ESTIMATE they are field_estimate and
// field_wo_estimate, though the latter's name attribute is WO_ESTIMATE.
void TRefEditEx::writeProfile(const IXMLDOMElementPtr& aElem, TCheckBox* aDowns) {
  Assert(!fParamName.empty(),
         "reference frame " + Described(*this) + " written before initRefEdit");
  std::string lower = LowerCase(fParamName);
  AppendProfileElement(aElem, "field_" + lower, lower, GetValueEx());
  if (aDowns) AppendProfileElement(aElem, "field_downs", "downs", Flag(aDowns->Checked()));
  // A frame without the WO option has a hidden box and stores nothing for it.
  if (fCheckWo->Visible()) {
    AppendProfileElement(aElem, "field_wo_" + lower, "WO_" + fParamName, Flag(fCheckWo->Checked()));
  }
}

// Builds the same lower-case tags as writeProfile, because XML names are case-sensitive; change
// both together. A missing element leaves its control as it was.
void TRefEditEx::readProfile(const IXMLDOMElementPtr& aElem, TCheckBox* aDowns) {
  Assert(!fParamName.empty(), "reference frame " + Described(*this) + " loaded before initRefEdit");
  std::string lower = LowerCase(fParamName);
  std::string value;
  if (FindProfileValue(aElem, "field_" + lower, value)) SetValueEx(value);
  if (aDowns && FindProfileValue(aElem, "field_downs", value)) aDowns->SetChecked(value == "1");
  if (FindProfileValue(aElem, "field_wo_" + lower, value)) fCheckWo->SetChecked(value == "1");
}

TEstimateRefEdit::TEstimateRefEdit(TComponent* aOwner, IClientObject* aClientObj,
                                   TStringList* aParams)
    : TRefEditEx(aOwner, aClientObj, aParams) {
  SetHeight(Height() + edtDict->Height());
}

void TEstimateRefEdit::getRefEditParams(std::string& aCaption, std::string& aRefName,
                                        std::string& aKeyField, std::string& aResultField,
                                        std::string& aRefParams, std::string& aParamName) {
  aCaption = "Бланк расходов:";
  aRefName = "ESTIMATE";
  aKeyField = "ID";
  aResultField = "CAPTION";
  aRefParams = "ESTIMATES,MULTISELECT=1,ACTUAL_FORCE=0";
  aParamName = "ESTIMATE";
  // A side effect beyond filling in the names: each call builds a box, so this method belongs to
  // initRefEdit alone.
  createCheckDowns();
}

// Needs the form for its canvas, which measures the caption. The frame grows by 1.3 times the
// box's height on top of the constructor's growth: a 25-pixel box gives 32.5, rounded to 32.
void TEstimateRefEdit::createCheckDowns() {
  TForm* form = GetParentForm(Parent());
  if (!form) {
    throw Exception("reference frame " + Described(*this) +
                    ": needs a parent inside a form to measure its subordinate-blanks box");
  }
  fCheckDowns = new TCheckBox(this);
  fCheckDowns->SetName("fCheckDowns");
  fCheckDowns->SetParent(this);
  fCheckDowns->SetCaption(kDownsCaption);
  fCheckDowns->SetWidth(form->Canvas().TextWidth(kDownsCaption) + 32);
  // Rounded half to even, as the platform's Round.
  SetHeight(Height() + static_cast<int>(std::nearbyint(fCheckDowns->Height() * 1.3)));
  SetWidth(fCheckDowns->Width());
  // Reads the shared list, so PutParams must come before initRefEdit for this to take effect.
  if (HasLine(FParamList, "DOWNS")) fCheckDowns->SetChecked(ValueOf(FParamList, "DOWNS") == "1");
  fCheckDowns->SetLeft(edtDict->Left());
  fCheckDowns->SetTop(edtDict->Top() + edtDict->Height() + 3);
}

// The base may return early on a locked frame without saying so, hence the repeated test. While
// initRefEdit applies the lock the flag is still down, so this box is disabled too. It may also be
// called before the box exists.
void TEstimateRefEdit::SetReadOnly(const bool Value) {
  TRefEditEx::SetReadOnly(Value);
  if (!FMasterReadOnly && fCheckDowns) fCheckDowns->SetEnabled(!Value);
}

void TRecipientRefEdit::getRefEditParams(std::string& aCaption, std::string& aRefName,
                                         std::string& aKeyField, std::string& aResultField,
                                         std::string& aRefParams, std::string& aParamName) {
  aCaption = "Бюджетополучатель:";
  aRefName = "ORG";
  aKeyField = "ID";
  aResultField = "CAPTION";
  aRefParams = " MULTISELECT=1";
  // Differs from the reference name: the task, the profile and the shared list know this row as
  // RECIPIENT, not ORG.
  aParamName = "RECIPIENT";
}

void TEstKindRefEdit::getRefEditParams(std::string& aCaption, std::string& aRefName,
                                       std::string& aKeyField, std::string& aResultField,
                                       std::string& aRefParams, std::string& aParamName) {
  aCaption = "Тип бланка расходов:";
  aRefName = "ESTKIND";
  aKeyField = "ID";
  aResultField = "CAPTION";
  aRefParams = "MULTISELECT=1";
  aParamName = "ESTKIND";
}
