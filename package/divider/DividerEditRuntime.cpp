// The "divideredit" editor: the unit of measure of a report's amounts and the user's names.
#include "package/divider/DividerEditRuntime.h"

#include <climits>

#include <optional>

#include "host/ClientObject.h"
#include "host/ResModule.h"  // the resource takes its images from ResModule.TreeImages
#include "host/ServerConnection.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// The divisor an item of cmbDivider stands for.
class TDividerItem : public TObject {
 public:
  // The divisor is fixed for the item's life; a caption may change, but the item keeps standing
  // for the same unit.
  explicit TDividerItem(int divisor) : Divisor(divisor) {}
  const int Divisor;
};

// One unit of the list used when the parameter description brings no settings of its own.
struct TBuiltInUnit {
  int value;
  const char* caption;
};
const TBuiltInUnit kBuiltInUnits[] = {{1, "руб."}, {1000, "тыс. руб."}, {1000000, "млн. руб."}};

// The range of decimal places when no SCALE element sets one; each bound also serves alone where a
// SCALE element leaves out MIN or MAX.
constexpr int kDefaultMinScale = 0;
constexpr int kDefaultMaxScale = 5;
// This and the next constant fill in for a DIVIDE or SCALE pair that a plain value lacks or holds
// as something other than a number.
constexpr int kDefaultDivide = 1;
constexpr int kDefaultScale = 2;
// The prompt in actEditExecute tells the user this same limit, so the two must change together.
constexpr int kMaxNameLength = 50;

// The most decimal places a SCALE range can offer.
constexpr int kMaxScale = 20;

// An integer attribute within min .. max: fallback when absent, EConvertError naming where and
// the attribute when not an integer or out of range.
int IntAttribute(const IXMLDOMElementPtr& element, const std::string& name, int fallback,
                 const std::string& where, int min = INT_MIN, int max = INT_MAX) {
  try {
    return IntegerAttribute(element, name, fallback, min, max);
  } catch (const EConvertError& e) {
    // IntegerAttribute names only the attribute; the place is put in front so that the message
    // also tells which element is meant.
    throw EConvertError(where + ": " + e.Message());
  }
}

int RequiredIntAttribute(const IXMLDOMElementPtr& element, const std::string& name,
                         const std::string& where, int min = INT_MIN, int max = INT_MAX) {
  // Absence is refused before the reading, so the fallback of 0 passed below never comes out as a
  // value.
  if (element->getAttribute(name).IsNull()) throw EConvertError(where + ": no " + name);
  return IntAttribute(element, name, 0, where, min, max);
}

// Child node i of parent, which must be an element.
IXMLDOMElementPtr ChildElement(const IXMLDOMNodePtr& parent, int i, const std::string& where) {
  // Positions in messages count from one and include every child node, not just the units.
  IXMLDOMNodePtr node = parent->childNodes()->item(i);
  auto element = AsElement(node);
  if (!element)
    throw EIntfCastError(where + ": child " + std::to_string(i + 1) + " is " + node->nodeName() +
                         ", not an element");
  return element;
}

// The plain value's number under key, or fallback when absent or not a number.
int PairInt(const TStringList& pairs, const std::string& key, int fallback) {
  // Lenient, unlike the XML readings: a damaged plain value falls back instead of throwing.
  return StrToIntDef(pairs.Values(key), fallback);
}

// The CAPTION pair of the plain value, quoted when the name could otherwise be read as further
// pairs (a comma, a quote or an "=" in it).
std::string CaptionPair(const std::string& caption) {
  // The quotes go round the whole pair, key included, so the comma-text reader keeps it as one
  // entry: a name "a,b" gives "CAPTION=a,b" within quotes. SetValue reads only DIVIDE and SCALE;
  // the shown caption always comes from the unit list.
  std::string pair = "CAPTION=" + caption;
  if (caption.find_first_of(",\"=") == std::string::npos) return pair;
  return AnsiQuotedStr(pair, '"');
}

}  // namespace

// --- TfrmDividerEdit ---

TfrmDividerEdit::TfrmDividerEdit(TComponent* AOwner) : TFrame(AOwner, "DividerEditRuntime") {
  lblCaption = FindChild<TLabel>("lblCaption");
  cmbDivider = FindChild<TComboBox>("cmbDivider");
  sbEditSave = FindChild<TSpeedButton>("sbEditSave");
  sbDefValue = FindChild<TSpeedButton>("sbDefValue");
  edtScale = FindChild<TSpinEdit>("edtScale");
  actList = FindChild<TActionList>("actList");
  actEdit = FindChild<TAction>("actEdit");
  actDefValue = FindChild<TAction>("actDefValue");
  // The handlers capture the frame itself, so none may be called once it is gone.
  PublishHandler("actEditUpdate", [this](TObject* Sender) { actEditUpdate(Sender); });
  PublishHandler("actDefValueUpdate", [this](TObject* Sender) { actDefValueUpdate(Sender); });
  PublishHandler("actEditExecute", [this](TObject* Sender) { actEditExecute(Sender); });
  PublishHandler("actDefValueExecute", [this](TObject* Sender) { actDefValueExecute(Sender); });
}

void TfrmDividerEdit::Init(IClientObject* Client, const std::string& RepFormName,
                           const IXMLDOMElementPtr& Params) {
  // Only stores what UpdateSettings works with, so it must run first. The client pointer is used
  // again by each later request and has to stay valid until the last of them. Params may be null.
  FClientObject = Client;
  FRepFormName = RepFormName;
  FParams = Params;
}

// Rebuilds the unit list from the parameters and then puts the user's names over it. It can be
// called again: the selection is kept by divisor, not by index, since the position of a unit may
// change.
void TfrmDividerEdit::UpdateSettings() {
  std::optional<int> selected;
  if (cmbDivider->ItemIndex() >= 0) selected = ItemDivisor(cmbDivider->ItemIndex());
  cmbDivider->SetEnabled(false);
  // Enables the combo box again on every way out, including an exception from a bad attribute or
  // from the server request.
  struct TEnableAgain {
    TComboBox* combo;
    ~TEnableAgain() { combo->SetEnabled(true); }
  } enableAgain{cmbDivider};
  // The combo box lets go of its object pointers before the list that keeps the objects is
  // emptied.
  cmbDivider->Items().Clear();
  fItemObjects.Clear();
  // The made-up element stays in FParams, so later calls and actDefValueExecute find the same
  // units there.
  if (!FParams) {
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    FParams = document->createElement("DIVIDERS");
    document->appendChild(FParams);
  }
  // The built-in units are written into the XML rather than the combo box, which leaves one source
  // for the list. On the next call the children exist and are not added twice. A description
  // holding only a SCALE gets no built-in units.
  if (!FParams->hasChildNodes()) UpdateSettingsDef();
  UpdateSettingsFromXml();
  // Must come last, because it only renames units that are already in the list.
  UpdateSettingsOfUser();
  // A unit that has disappeared gives -1, which leaves nothing selected.
  if (selected) cmbDivider->SetItemIndex(IndexOfDivisor(*selected));
}

void TfrmDividerEdit::UpdateSettingsDef() {
  IXMLDOMDocumentPtr document = FParams->ownerDocument();
  for (const TBuiltInUnit& unit : kBuiltInUnits) {
    IXMLDOMElementPtr divide = document->createElement("DIVIDE");
    divide->setAttribute("VALUE", Variant(unit.value));
    divide->setAttribute("CAPTION", Variant(unit.caption));
    FParams->appendChild(divide);
  }
  // No SCALE element is created above, so the range has to be set on the edit directly.
  edtScale->SetMinValue(kDefaultMinScale);
  edtScale->SetMaxValue(kDefaultMaxScale);
}

void TfrmDividerEdit::UpdateSettingsFromXml() {
  const std::string where = FParams->nodeName();
  for (int i = 0; i < FParams->childNodes()->length(); ++i) {
    IXMLDOMElementPtr child = ChildElement(FParams, i, where);
    const std::string place = where + ": " + child->tagName() + " " + std::to_string(i + 1);
    if (child->tagName() == "DIVIDE") {
      // The lower limit of 1 makes a zero or negative divisor an error.
      AddUnit(AttributeText(child, "CAPTION"), RequiredIntAttribute(child, "VALUE", place, 1));
    } else if (child->tagName() == "SCALE") {
      const int min = IntAttribute(child, "MIN", kDefaultMinScale, place, 0, kMaxScale);
      const int max = IntAttribute(child, "MAX", kDefaultMaxScale, place, 0, kMaxScale);
      // Checked after the defaults are filled in: a MIN of 7 without a MAX meets the default 5 and
      // throws.
      if (min > max)
        throw EConvertError(place + ": " + std::to_string(min) + " … " + std::to_string(max) +
                            " is not a range of decimal places");
      edtScale->SetMinValue(min);
      edtScale->SetMaxValue(max);
    }
  }
}

void TfrmDividerEdit::UpdateSettingsOfUser() {
  IXMLDOMDocumentPtr answer =
      Request({{"action", Variant("get_user_dividers")}, {"REPFORM_NAME", Variant(FRepFormName)}});
  // An answer without a root element means no names to apply; the captions from the parameters
  // stay.
  if (!answer->hasChildNodes()) return;
  const std::string where = "get_user_dividers answer";
  IXMLDOMElementPtr entries = ChildElement(answer, 0, where);
  for (int i = 0; i < entries->childNodes()->length(); ++i) {
    IXMLDOMElementPtr entry = ChildElement(entries, i, where);
    const std::string place = where + ": " + entry->tagName() + " " + std::to_string(i + 1);
    const int index = IndexOfDivisor(RequiredIntAttribute(entry, "VALUE", place));
    // A name for a divisor missing from this report's list is passed over.
    if (index >= 0) cmbDivider->Items().Put(index, AttributeText(entry, "CAPTION"));
  }
}

// For example "DIVIDE=1000,CAPTION=тыс. руб.,SCALE=2", or an empty string when no unit is
// selected.
std::string TfrmDividerEdit::GetValue() {
  const int index = cmbDivider->ItemIndex();
  if (index < 0) return "";
  return "DIVIDE=" + std::to_string(ItemDivisor(index)) + "," +
         CaptionPair(cmbDivider->Items()[index]) + ",SCALE=" + std::to_string(edtScale->Value());
}

void TfrmDividerEdit::SetValue(const std::string& aValue) {
  TStringList pairs;
  pairs.SetCommaText(aValue);
  // Needs the list that UpdateSettings fills: before that, no divisor is found and the selection
  // is lost. An unknown divisor clears the selection; a value without DIVIDE selects the unit of
  // divisor 1 if there is one.
  cmbDivider->SetItemIndex(IndexOfDivisor(PairInt(pairs, "DIVIDE", kDefaultDivide)));
  edtScale->SetValue(PairInt(pairs, "SCALE", kDefaultScale));
}

void TfrmDividerEdit::GetValueXML(const IXMLDOMElementPtr& divideElement) {
  const int index = cmbDivider->ItemIndex();
  // Without a selection the element is left untouched, including attributes it already has.
  if (index < 0) return;
  divideElement->setAttribute("VALUE", Variant(ItemDivisor(index)));
  divideElement->setAttribute("CAPTION", Variant(cmbDivider->Items()[index]));
  divideElement->setAttribute("SCALE", Variant(edtScale->Value()));
}

// Unlike SetValue, an absent attribute or an unknown divisor keeps the current state; text that is
// not an integer still throws.
void TfrmDividerEdit::SetValueXML(const IXMLDOMElementPtr& divideElement) {
  const std::string where = "DIVIDE value";
  if (!divideElement->getAttribute("VALUE").IsNull()) {
    const int index = IndexOfDivisor(RequiredIntAttribute(divideElement, "VALUE", where));
    if (index >= 0) cmbDivider->SetItemIndex(index);
  }
  if (!divideElement->getAttribute("SCALE").IsNull()) {
    const int scale = RequiredIntAttribute(divideElement, "SCALE", where);
    // A scale outside the range is ignored, not clamped: with 0 to 5, a SCALE of 7 changes
    // nothing.
    if (scale >= edtScale->MinValue() && scale <= edtScale->MaxValue()) edtScale->SetValue(scale);
  }
}

void TfrmDividerEdit::SetReadOnly(bool Value) {
  // Disables the frame as a whole; the colours only make that visible.
  SetEnabled(!Value);
  const TColor color = Value ? clBtnFace : clWindow;
  cmbDivider->SetColor(color);
  edtScale->SetColor(color);
}

void TfrmDividerEdit::actEditUpdate(TObject*) {
  actEdit->SetEnabled(cmbDivider->ItemIndex() >= 0);
}

void TfrmDividerEdit::actDefValueUpdate(TObject*) {
  actDefValue->SetEnabled(cmbDivider->ItemIndex() >= 0);
}

void TfrmDividerEdit::actEditExecute(TObject*) {
  const int index = cmbDivider->ItemIndex();
  if (index < 0) return;
  std::string text = cmbDivider->Items()[index];
  // An empty name counts as a cancel here, because SaveDividerName with an empty name is what
  // actDefValueExecute sends to return to the default.
  if (!InputQuery("Единица измерения",
                  "Редактирование наименования единицы измерения (50 символов)", text) ||
      text.empty())
    return;
  // A longer name is cut, not refused, and the same cut text goes to the server and into the list.
  const std::string name = Utf8Left(text, kMaxNameLength);
  // The server first: a name it refuses must not show as if it were kept.
  SaveDividerName(ItemDivisor(index), name);
  cmbDivider->Items().Put(index, name);
  // Replacing the text of the selected item can drop the selection in a VCL combo box, so it is
  // set again.
  cmbDivider->SetItemIndex(index);
}

void TfrmDividerEdit::actDefValueExecute(TObject*) {
  const int index = cmbDivider->ItemIndex();
  if (index < 0) return;
  const int divisor = ItemDivisor(index);
  const std::string where = FParams->nodeName();
  IXMLDOMElementPtr unit;
  // Stops at the first unit with this divisor, the same one IndexOfDivisor would find among
  // duplicates.
  for (int i = 0; i < FParams->childNodes()->length() && !unit; ++i) {
    IXMLDOMElementPtr child = ChildElement(FParams, i, where);
    if (child->tagName() == "DIVIDE" &&
        RequiredIntAttribute(child, "VALUE", where + ": DIVIDE " + std::to_string(i + 1)) ==
            divisor)
      unit = child;
  }
  // Thrown before the request, so the user's name is not given up on the server when there is no
  // default caption to show instead.
  if (!unit) throw Exception(where + ": no DIVIDE of VALUE " + std::to_string(divisor));
  SaveDividerName(divisor, "");
  cmbDivider->Items().Put(index, AttributeText(unit, "CAPTION"));
  cmbDivider->SetItemIndex(index);
}

void TfrmDividerEdit::SaveDividerName(int Divisor, const std::string& Name) {
  // The answer's content is not used; callers change the list only after this returns, so an
  // exception leaves the old caption in place.
  Request({{"action", Variant("set_user_dividers")},
           {"REPFORM_NAME", Variant(FRepFormName)},
           {"DIVIDE", Variant(std::to_string(Divisor))},
           {"DIVIDE_CAPTION", Variant(Name)}});
}

int TfrmDividerEdit::ItemDivisor(int index) const {
  // The cast holds because AddUnit is what fills the list and attaches a TDividerItem to each
  // entry. The index must be that of an existing item.
  return static_cast<const TDividerItem*>(cmbDivider->Items().GetObject(index))->Divisor;
}

void TfrmDividerEdit::AddUnit(const std::string& Caption, int Divisor) {
  // The object is recorded in fItemObjects as well as in the combo box; UpdateSettings empties
  // both together.
  auto* item = new TDividerItem(Divisor);
  fItemObjects.Add(item);
  cmbDivider->Items().AddObject(Caption, item);
}

int TfrmDividerEdit::IndexOfDivisor(int Divisor) const {
  for (int i = 0; i < cmbDivider->Items().Count(); ++i)
    if (ItemDivisor(i) == Divisor) return i;
  return -1;
}

IXMLDOMDocumentPtr TfrmDividerEdit::Request(
    const std::vector<std::pair<std::string, Variant>>& attributes) {
  // Every exchange with the server passes here, so this one check covers loading and saving names.
  if (!FClientObject) throw Exception("unit list: no client object to reach the server");
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr request = document->createElement("REPFORM");
  for (const auto& [name, value] : attributes) request->setAttribute(name, value);
  document->appendChild(request);
  return ParseResult(ExecXML(*FClientObject, request->xml()));
}

// --- TDividerEditRuntime ---

Variant TDividerEditRuntime::GetValue() {
  // The frame's empty string, meaning no unit selected, becomes Null, so that callers can tell it
  // from a value.
  const std::string value = GetEditor("GetValue")->GetValue();
  return value.empty() ? Variant::Null() : Variant(value);
}

void TDividerEditRuntime::SetValue(const Variant& Value) {
  GetEditor("SetValue")->SetValue(Value.AsString());
}

TfrmDividerEdit* TDividerEditRuntime::BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                                 const IXMLDOMElementPtr& AParamElement) {
  // Checked before the frame is created, so a failure leaves no half-built frame in the parent.
  if (!AClientObject)
    throw Exception("divider parameter " + ParamName + ": no client object to reach the server");
  auto* frame = new TfrmDividerEdit(AParent);
  IXMLDOMNodeListPtr params = AParamElement->getElementsByTagName("PARAMS");
  // Takes the first PARAMS element below the description; UpdateSettings replaces a null one with
  // its own. The unit list is still empty after this and is filled by UpdateEditorSettings.
  frame->Init(AClientObject, AClientObject->GetReportFormName(), AsElement(params->item(0)));
  frame->SetName(prepareName(ParamName) + "_DividerEdit");
  frame->SetParent(AParent);
  frame->lblCaption->SetCaption(Caption + ":");
  return frame;
}

void TDividerEditRuntime::UpdateEditorSettings() {
  // Fetched first, so a call made too early fails before the base editor's step has run.
  TfrmDividerEdit* frame = GetEditor("UpdateEditorSettings");
  TFrameFieldEditor::UpdateEditorSettings();
  frame->UpdateSettings();
}

void TDividerEditRuntime::GetValueXML(const IXMLDOMElementPtr& Element) {
  GetEditor("GetValueXML")->GetValueXML(GetDividerElement(Element));
}

void TDividerEditRuntime::SetValueXML(const IXMLDOMElementPtr& Element) {
  GetEditor("SetValueXML")->SetValueXML(GetDividerElement(Element));
}

// Reading and writing both pass through here, so they work on the same DIVIDE element and share
// the check for a missing one.
IXMLDOMElementPtr TDividerEditRuntime::GetDividerElement(const IXMLDOMElementPtr& Element) {
  if (!Element) throw Exception("divider parameter " + ParamName + ": no element for the value");
  return SelfOrElementByTagName(Element, "DIVIDE");
}
