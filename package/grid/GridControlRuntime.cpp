// The "grid" editor: a table of records edited through the host's record form.
#include "package/grid/GridControlRuntime.h"

#include <climits>
#include <optional>

#include "host/ClientObject.h"
#include "host/NDBGrid.h"
#include "host/NDataSet.h"
#include "host/NDataStore.h"
#include "host/NError.h"
#include "host/ObjectManager.h"
#include "host/RecordFormObject.h"
#include "host/ServerConnection.h"
#include "host/fr_List.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// The constructor applies this fixed frame size after the layout has been loaded.
constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 400;
// Store size of a reference column, used in place of MAX_LENGTH. Its value may be a comma list of
// several keys, which LookUp splits.
constexpr int kReferenceSize = 2000;
// Stands in for a CTRL_WIDTH that is missing or no integer. Text columns show half of it: 25 / 2 =
// 12.
constexpr int kDefaultCtrlWidth = 25;
// The most a column's CTRL_WIDTH (characters) and MAX_LENGTH (characters or digits) can say;
// wider would overflow the grid's pixel arithmetic, longer is no report's field.
constexpr int kMaxCtrlWidth = 10000;
constexpr int kMaxFieldLength = 1000000;
// The one result of ShowModalForm that lets CreateOrEditRecord store the record; any other drops
// the input.
constexpr int kFormAccepted = 1;
const char* const kDuplicateMessage = "Вводимая строка уже присутствует в списке";

std::string Attr(const IXMLDOMElementPtr& element, const char* name) {
  return AttributeText(element, name);
}

// A decimal or hexadecimal integer within min .. max; text that is no integer gives the
// default, an integer outside the range raises naming the attribute.
int IntAttr(const IXMLDOMElementPtr& element, const char* name, int fallback, int min = INT_MIN,
            int max = INT_MAX) {
  return IntegerAttribute(element, name, fallback, min, max, true);
}

// A number (non-zero is true) or true / false in any letter case; anything else is false.
bool BoolAttr(const IXMLDOMElementPtr& element, const char* name) {
  // The number is tried first, so "0" is false and "-1" is true; "yes" is neither a number nor
  // "true" and gives false.
  const std::string text = Attr(element, name);
  int number = 0;
  if (TryStrToInt(text, number)) return number != 0;
  return SameText(text, "true");
}

// Collects matching descendants at any depth into a vector, so a loop over the result doesn't
// depend on the node list while it works on the tree.
std::vector<IXMLDOMElementPtr> Elements(const IXMLDOMElementPtr& root, const std::string& tag) {
  std::vector<IXMLDOMElementPtr> elements;
  IXMLDOMNodeListPtr list = root->getElementsByTagName(tag);
  elements.reserve(list->length());
  for (int i = 0; i < list->length(); ++i) elements.push_back(AsElement(list->item(i)));
  return elements;
}

// Tells NewField which data set field to create; the store's own type is chosen separately in
// TColumnKind.
enum class TFieldClass { WideString, Memo, BCD };

// The column kinds of FIELD_TYPE (text and number have two codes each, which make the same
// column); any other number makes no column.
enum TFieldType : int {
  ftText = 0,
  ftNumber = 1,
  ftNumberAlt = 3,
  ftReference = 5,
  ftCodedNumber = 6,
  ftTextAlt = 8,
};

// What a column kind (FIELD_TYPE) makes: store type and size, data set field, display.
struct TColumnKind {
  TNDataType storeType;
  int storeSize;
  TFieldClass fieldClass;
  TAlignment alignment;
  int displayWidth;
};

// Pure mapping from FIELD_TYPE to column properties, with no effect on store or data set. For
// example type 0, length 50 and width 25 give a string store field of 50 and a left-aligned wide
// string field 12 characters wide.
std::optional<TColumnKind> ColumnKindOf(int kind, int maxLength, int ctrlWidth) {
  const auto left = TAlignment::taLeftJustify;
  switch (kind) {
    case ftText:
    case ftTextAlt:
      // Length 0, which is also what a missing MAX_LENGTH gives, means text without a limit, and
      // that takes a memo field.
      return TColumnKind{TNDataType::dtString, maxLength,
                         maxLength != 0 ? TFieldClass::WideString : TFieldClass::Memo, left,
                         ctrlWidth / 2};
    case ftReference:
      return TColumnKind{TNDataType::dtString, kReferenceSize, TFieldClass::WideString, left,
                         ctrlWidth / 2};
    case ftNumber:
    case ftNumberAlt:
      return TColumnKind{TNDataType::dtNumber, maxLength, TFieldClass::BCD,
                         TAlignment::taRightJustify, ctrlWidth};
    case ftCodedNumber:
      // Stored as a number but shown as the name belonging to the code, so it is aligned like
      // text.
      return TColumnKind{TNDataType::dtNumber, maxLength, TFieldClass::BCD, left, ctrlWidth};
    default:
      // AddColumn makes no column for such a kind, but the constructor has already copied its
      // REPFIELD, so the field still goes to the server with each preview request.
      return std::nullopt;
  }
}

// The field is handed to owner, which frees it as a VCL component; callers must not delete it.
TField* NewField(TFieldClass fieldClass, TComponent* owner) {
  switch (fieldClass) {
    case TFieldClass::WideString:
      return new TWideStringField(owner);
    case TFieldClass::Memo:
      return new TMemoField(owner);
    case TFieldClass::BCD:
      break;
  }
  // Numbers are whole: no decimal places, shown with thousands separators (1234567 as 1,234,567
  // where the comma is the separator) and edited without them.
  auto* field = new TBCDField(owner);
  field->SetSize(0);
  field->SetPrecision(0);
  field->SetDisplayFormat(",0");
  field->SetEditFormat("#");
  return field;
}

// Releases a host object through its owner when the scope ends, also after an exception.
class TReleaseGuard {
 public:
  // Takes a borrowed pointer, which may be null; the guard then does nothing.
  explicit TReleaseGuard(IHostObject* object) : fObject(object) {}
  ~TReleaseGuard() {
    if (!fObject) return;
    // An exception leaving a destructor ends the program, so a failed release must be caught here.
    try {
      fObject->GetOwnerObject()->ReleaseObject(fObject->GetObjectName(), 0);
    } catch (...) {  // a failed release must not hide the operation's own outcome
    }
  }
  // A copy would release the same object twice.
  TReleaseGuard(const TReleaseGuard&) = delete;
  TReleaseGuard& operator=(const TReleaseGuard&) = delete;

 private:
  IHostObject* fObject;
};

}  // namespace

TframeGridControl::TframeGridControl(TWinControl* aOwner, const IXMLDOMElementPtr& aParams,
                                     IClientObject* Obj)
    : TFrame(aOwner, "GridControlRuntime"), FObj(Obj) {
  // The handlers are published under names, so these strings must stay as the layout spells them.
  // Each lambda holds this and is valid only while the frame lives.
  PublishHandler("fr_ListNewActionExecute", [this](TObject* s) { fr_ListNewActionExecute(s); });
  PublishHandler("fr_ListEditActionExecute", [this](TObject* s) { fr_ListEditActionExecute(s); });
  PublishHandler("fr_ListNewCopyActionExecute",
                 [this](TObject* s) { fr_ListNewCopyActionExecute(s); });
  PublishHandler("fr_ListChange", [this](TObject*) { NotifyChanged(); });
  PublishHandler("DataStoreIndexViolation",
                 [this](TNIndexDef* index, TIndexViolationAction& action) {
                   DataStoreIndexViolation(index, action);
                 });
  lblCaption = FindChild<TLabel>("lblCaption");
  fr_List = FindChild<Tfr_List>("fr_List");
  cds = FindChild<TNDataSet>("cds");
  cdsID = FindChild<TLargeintField>("cdsID");
  DataStore = FindChild<TNDataStore>("DataStore");
  SetParent(aOwner);

  // The caption and name belong to the element around aParams. They are read before the checks
  // below because Where() puts them into the error texts.
  auto param = AsElement(aParams->parentNode());
  if (param) {
    FCaptionStr = Attr(param, "caption");
    FParamName = Attr(param, "name");
  }
  lblCaption->SetCaption(FCaptionStr + ":");
  SetHeight(kFrameHeight);
  SetWidth(kFrameWidth);

  // With duplicates accepted, AddObject keeps an entry for each object it is given, even when a
  // code occurs twice in a PARAMS list.
  FRefs.SetDuplicates(TDuplicates::dupAccept);
  FTextValues.SetDuplicates(TDuplicates::dupAccept);
  // Holds the copies of the REPFIELD elements that RequestPreview fills with default values and
  // sends to the server.
  FRepFormXml = CreateXmlDocument()->createElement("LINES");

  IXMLDOMElementPtr params = FirstElementByTagName(aParams, "params");
  if (!params) throw Exception(Where() + ": the description has no params element");
  // Only read here; the index is set after the loop, since it refers to columns the loop creates.
  const std::string uniqueFields = Attr(params, "UNIQUE_FIELDS");
  // Without the attribute the list frame keeps the actions it has. When present, it replaces them:
  // "edit,insert" leaves out deleting, and a text with none of the three words allows nothing.
  const Variant allowed = params->getAttribute("ALLOWED_ACTIONS");
  if (!allowed.IsNull()) {
    TStringList list;
    list.SetCommaText(allowed.AsString());
    TListActions actions;
    if (list.IndexOf("edit") >= 0) actions.Include(TListAction::laEdit);
    if (list.IndexOf("insert") >= 0) actions.Include(TListAction::laInsert);
    if (list.IndexOf("delete") >= 0) actions.Include(TListAction::laDelete);
    fr_List->SetAllowedActions(actions);
  }
  // Counts from 1, so the error text can point to a REPFIELD even when it has no FIELD_NAME.
  int number = 0;
  for (const IXMLDOMElementPtr& field : Elements(params, "REPFIELD")) {
    ++number;
    try {
      // A deep copy: RequestPreview later writes DEF_VALUE into it, and the report description
      // must stay as it was.
      FRepFormXml->appendChild(field->cloneNode(true));
      AddColumn(field);
    } catch (const Exception& e) {
      throw Exception(Where() + ": REPFIELD " + std::to_string(number) + " (" +
                      Attr(field, "FIELD_NAME") + "): " + e.Message());
    }
  }
  if (!uniqueFields.empty()) {
    try {
      // The store, the data set and the grid all get the same field list. The store is where a
      // repeated key shows up, through DataStoreIndexViolation.
      DataStore->IndexDefs().Clear();
      DataStore->IndexDefs().Add(uniqueFields);
      DataStore->SetIndexFields(uniqueFields);
    } catch (const Exception& e) {
      throw Exception(Where() + ": UNIQUE_FIELDS: " + e.Message());
    }
    cds->SetIndexFields(uniqueFields);
    fr_List->Grid->SetMainIndex(uniqueFields);
  }
  // Comes last, so the list frame starts with its columns and index in place. Its key field ID is
  // the attribute ResultRow writes for an edited record.
  fr_List->InitListFrame({.ObjectName = "REPFORMPARAMS",
                          .Client = FObj,
                          .KeyFieldName = "ID",
                          .VersionFieldName = "VERSION",
                          .Ready = true});
}

TframeGridControl::~TframeGridControl() = default;

// Gives errors their opening words: the parameter's name, or its caption when the name is empty.
std::string TframeGridControl::Where() const {
  return "parameter " + (FParamName.empty() ? FCaptionStr : FParamName);
}

// Adds one column in two places, the store and the data set, each only if it has no field of that
// name yet. A repeated FIELD_NAME therefore adds nothing the second time, and its reference or
// code list is not read either.
void TframeGridControl::AddColumn(const IXMLDOMElementPtr& field) {
  const std::string name = Attr(field, "FIELD_NAME");
  // A missing or non-integer type becomes -1, which matches no column kind.
  const int kind = IntAttr(field, "FIELD_TYPE", -1);
  const std::optional<TColumnKind> column =
      ColumnKindOf(kind, IntAttr(field, "MAX_LENGTH", 0, 0, kMaxFieldLength),
                   IntAttr(field, "CTRL_WIDTH", kDefaultCtrlWidth, 0, kMaxCtrlWidth));
  if (!column) return;
  if (DataStore->Fields().GetItemIndex(name) < 0)
    DataStore->Fields().AddField(name, column->storeType, column->storeSize).SetUtilized(true);
  // A field the data set already has keeps its own settings.
  if (cds->FindField(name)) return;

  TField* dataField = NewField(column->fieldClass, cds);
  // If the frame already has a component of this name, the field stays unnamed. That does no harm
  // to lookups, which go by field name.
  if (!FindComponent("cds" + prepareName(name))) dataField->SetName("cds" + prepareName(name));
  if (kind == ftReference) {
    auto* ref = new TRefField;
    ref->RefName = Attr(field, "REF_NAME");
    ref->RefParams = Attr(field, "REF_PARAMS");
    ref->RefKeyFields = Attr(field, "REF_KEYFIELDS");
    ref->RefResultField = Attr(field, "REF_RESULTFIELD");
    FRefs.AddObject(name, ref);
    // When key and result field are the same, the stored key is already the text to show, so no
    // lookup is hooked up.
    if (ref->RefKeyFields != ref->RefResultField)
      dataField->OnGetText = [this](TField* s, std::string& t, bool d) { FOnRefGetText(s, t, d); };
  }
  if (kind == ftCodedNumber) {
    // Fills the cache that FOnRefGetText looks in first. A coded column has no entry in FRefs, so
    // a code missing from the list keeps its default text.
    ReadCodeList(name, field);
    dataField->OnGetText = [this](TField* s, std::string& t, bool d) { FOnRefGetText(s, t, d); };
  }
  dataField->SetFieldName(name);
  dataField->SetFieldKind(TFieldKind::fkData);
  // For a BCD field the size would mean decimal places, so a number's MAX_LENGTH goes to the store
  // alone.
  if (column->fieldClass == TFieldClass::WideString) dataField->SetSize(column->storeSize);
  dataField->SetAlignment(column->alignment);
  dataField->SetDisplayWidth(column->displayWidth);
  dataField->SetDisplayLabel(Attr(field, "CAPTION"));
  // The field joins the data set once its name, kind, size and display settings are complete.
  dataField->SetDataSet(cds);
  dataField->SetReadOnly(BoolAttr(field, "READ_ONLY"));
}

// Each Name=Code pair of the PARAMS text caches Name as the display text of Code.
void TframeGridControl::ReadCodeList(const std::string& fieldName, const IXMLDOMElementPtr& field) {
  IXMLDOMElementPtr codes = FirstElementByTagName(field, "PARAMS");
  // Without a PARAMS element nothing is cached and the column shows its bare codes.
  if (!codes) return;
  TStringList pairs;
  // For a field F, the text "Yes=1,No=0" caches "Yes" under the key F1 and "No" under F0.
  pairs.SetCommaText(codes->text());
  for (int i = 0; i < pairs.Count(); ++i) {
    // An item without a name before "=" has no display text to offer.
    if (pairs.Names(i).empty()) continue;
    auto* text = new TTextValues;
    text->Text = pairs.Names(i);
    // The key must be built as in FOnRefGetText, field name followed directly by the value, or the
    // text is never found.
    FTextValues.AddObject(fieldName + pairs.ValueFromIndex(i), text);
  }
}

// Writes the records as row elements, the same tag SetValue reads back.
void TframeGridControl::GetValue(const IXMLDOMElementPtr& Element) {
  DataStore->GetXMLData(Element, "row");
}

void TframeGridControl::SetValue(const IXMLDOMElementPtr& Element) {
  // A null element leaves the present rows untouched.
  if (!Element) return;
  // Declared before the try block, so the update ends only after a handler has put the old records
  // back.
  TNDataStoreUpdate update(*DataStore);
  // The old records are taken out first, so the new rows replace them and are not compared with
  // them for duplicates. They are held here in case loading fails.
  TNRecords saved = DataStore->TakeRecords();
  try {
    DataStore->AddXMLRows(Element, "row");
  } catch (const EDataStoreError& e) {
    DataStore->SetRecords(std::move(saved));
    throw Exception(Where() + ": " + e.Message());
  } catch (...) {  // a refused duplicate keeps its ENError and code
    DataStore->SetRecords(std::move(saved));
    throw;
  }
}

void TframeGridControl::SetReadOnly(bool Value) {
  // Remembered because CreateOrEditRecord still opens the record form in a read-only grid, for
  // viewing.
  FReadOnly = Value;
  fr_List->SetEditEnabled(!Value);
}

void TframeGridControl::NotifyChanged() {
  Perform(CM_CHANGED, 0, reinterpret_cast<intptr_t>(Parent()));
}

// The three list actions share CreateOrEditRecord and differ in two flags: new starts empty, edit
// changes the current record, and copy starts from the current record but adds a new one.
void TframeGridControl::fr_ListNewActionExecute(TObject*) {
  CreateOrEditRecord(false, false);
}

void TframeGridControl::fr_ListEditActionExecute(TObject*) {
  CreateOrEditRecord(true, false);
}

void TframeGridControl::fr_ListNewCopyActionExecute(TObject*) {
  CreateOrEditRecord(false, true);
}

// Supplies the display text of reference and coded columns: first from the cache, then through the
// reference object. Where it returns early, Text stays as the caller passed it. The last argument
// is ignored, so display and editing get the same text.
void TframeGridControl::FOnRefGetText(TField* Sender, std::string& Text, bool) {
  const Variant value = Sender->Value();
  const std::string valueText = VarToStr(value);
  if (value.IsNull() || valueText.empty()) return;
  // Field ORG with the value 12 gives the key "ORG12".
  const std::string key = Sender->FieldName() + valueText;
  const int cached = FTextValues.IndexOf(key);
  if (cached >= 0) {
    Text = static_cast<TTextValues*>(FTextValues.GetObject(cached))->Text;
    return;
  }
  const int ref = FRefs.IndexOf(Sender->FieldName());
  // Reached by a coded column whose value is not in its code list.
  if (ref < 0) return;
  Text = CacheLookUp(key, valueText, Sender->FieldName(),
                     *static_cast<TRefField*>(FRefs.GetObject(ref)));
}

// Looks a text up once and keeps it in FTextValues. The returned reference points into the cached
// entry and is valid only as long as that entry exists.
const std::string& TframeGridControl::CacheLookUp(const std::string& key, const std::string& value,
                                                  const std::string& fieldName,
                                                  const TRefField& ref) {
  auto* entry = new TTextValues;
  // The entry goes in before the lookup. If LookUp raises, the empty text stays cached, so
  // repainting the cell doesn't repeat the failing call.
  FTextValues.AddObject(key, entry);
  const std::string ownerName = Owner() ? Owner()->Name() : "";
  entry->Text = LookUp(value, ownerName + Name() + fieldName, ref);
  return entry->Text;
}

// Treats the value as comma text with one or more keys and joins their results. With 5 known as
// "North" and 7 unknown, "5,7" gives "North, 7".
std::string TframeGridControl::LookUp(const std::string& value, const std::string& instanceName,
                                      const TRefField& ref) {
  TStringList keys;
  keys.SetCommaText(value);
  IReferenceObject* object = FObj->GetObjectManager()->CreateReferenceObject(
      ref.RefName, FObj, instanceName, ref.RefParams);
  // Set up right after creation, so the object is released on every way out, including a failed
  // LocateKey.
  TReleaseGuard release(object);
  // Not every reference object offers multiple selection, so the interface is asked for at run
  // time.
  if (auto* multi = dynamic_cast<IMultiSelect*>(object))
    multi->SetMultiSelect(ref.RefParams.find("MULTISELECT=1") != std::string::npos);
  std::string result;
  for (int i = 0; i < keys.Count(); ++i) {
    if (i > 0) result += ", ";
    if (object->LocateKey(ref.RefKeyFields, Variant(keys[i])))
      result += VarToStr(object->GetFieldValue(ref.RefResultField));
    else
      result += keys[i];
  }
  return result;
}

// Raises instead of choosing an action, which breaks off the insert or update. SetValue catches
// this, restores the old records and passes the same error on.
void TframeGridControl::DataStoreIndexViolation(TNIndexDef*, TIndexViolationAction&) {
  throw ENError(kDuplicateMessage, -1);
}

// Asks the server to turn the field descriptions and their default values into a preview for the
// record form. The request nests a REPFORM with the caption inside a REPFORM with the action, and
// the LINES element inside that.
IXMLDOMElementPtr TframeGridControl::RequestPreview(const IXMLDOMDocumentPtr& request, bool Edit,
                                                    bool Copy) {
  IXMLDOMElementPtr root = request->createElement("REPFORM");
  root->setAttribute("action", Variant("get_rep_form_preview"));
  request->appendChild(root);
  IXMLDOMElementPtr form = request->createElement("REPFORM");
  form->setAttribute("CAPTION", Variant(FCaptionStr));
  root->appendChild(form);
  // appendChild moves the element out of the previous request into this one. The member still
  // points to it, so the next call can move it again.
  form->appendChild(FRepFormXml);
  for (const IXMLDOMElementPtr& field : Elements(FRepFormXml, "REPFIELD")) {
    if (!Edit && !Copy) {
      // The same elements serve every request, so values left by an earlier edit must be cleared
      // for a new record.
      field->setAttribute("DEF_VALUE", Variant(""));
    } else if (TField* dataField = cds->FindField(Attr(field, "FIELD_NAME"))) {
      // Sends the stored value, not the looked-up display text. A field without a column keeps the
      // DEF_VALUE it has.
      field->setAttribute("DEF_VALUE", Variant(dataField->AsString()));
    }
  }
  IXMLDOMDocumentPtr answer = ParseResult(ExecXML(*FObj, root->xml()));
  IXMLDOMElementPtr answerRoot = answer->documentElement();
  // An answer without a root element ends in the same error as one without PREVIEW.
  IXMLDOMElementPtr preview = answerRoot ? FirstElementByTagName(answerRoot, "PREVIEW") : nullptr;
  if (!preview) throw Exception(Where() + ": the server's answer holds no PREVIEW element");
  return preview;
}

// Turns the form's field elements into one row element with an attribute per field, the shape the
// store's XML calls take.
IXMLDOMElementPtr TframeGridControl::ResultRow(const IXMLDOMDocumentPtr& request,
                                               const std::string& result, bool Edit) {
  // Loading replaces the content of the request document, which has been sent by now and is no
  // longer needed.
  if (!request->loadXML(result)) {
    const IXMLDOMParseError& error = request->parseError();
    throw Exception(Where() + ": the record form's result is not XML: line " +
                    std::to_string(error.line) + ", column " + std::to_string(error.linepos) +
                    ": " + error.reason);
  }
  IXMLDOMElementPtr row = CreateXmlDocument()->createElement("row");
  // Only an edited record keeps its ID; new and copied ones go to the store without it.
  if (Edit && !cdsID->IsNull()) row->setAttribute("ID", Variant(cdsID->AsLargeInt()));
  for (const IXMLDOMElementPtr& field : Elements(request->documentElement(), "field")) {
    const std::string name = Attr(field, "name");
    const std::string value = Attr(field, "value");
    if (name.empty()) throw Exception(Where() + ": the record form's result has a nameless field");
    row->setAttribute(name, Variant(value));
    const int ref = FRefs.IndexOf(name);
    if (value.empty() || ref < 0) continue;
    const TRefField& refField = *static_cast<TRefField*>(FRefs.GetObject(ref));
    // Fetches display texts now, so the grid finds them cached when it paints. This runs before
    // the store is touched, so a failed lookup leaves the records unchanged. The field comparison
    // matches the one in AddColumn.
    if (refField.RefKeyFields != refField.RefResultField && FTextValues.IndexOf(name + value) < 0)
      CacheLookUp(name + value, value, name, refField);
  }
  return row;
}

// Runs one record through the form: request a preview, show it, convert the result, then add or
// update the row. An exception on the way to the store leaves the records as they were.
void TframeGridControl::CreateOrEditRecord(bool Edit, bool Copy) {
  const std::string options = std::string("PREVIEWMODE=1") + (FReadOnly ? ",READONLY_MODE=1" : "");
  IFormObject* form =
      FObj->GetObjectManager()->CreateFormObject("REPFORMPARAMS", FObj, "GridParams", options);
  // Covers all later exits: a failed request, a cancelled form and a refused duplicate.
  TReleaseGuard release(form);
  IXMLDOMDocumentPtr request = CreateXmlDocument();
  IXMLDOMElementPtr preview = RequestPreview(request, Edit, Copy);
  form->SetFormData(FObj, kRecordFormPreview, Variant(preview->xml()));
  // A read-only grid only shows the record: accepting the form changes nothing either.
  if (form->ShowModalForm() != kFormAccepted || FReadOnly) return;
  IXMLDOMElementPtr row = ResultRow(request, form->GetResultXml(), Edit);
  {
    // The inner block ends the update before NotifyChanged reports it.
    TNDataStoreUpdate update(*DataStore);
    // GetByRowID sets this to the record's place in the store, which is found by row ID and not by
    // the grid's position. If the row is not found, nothing is updated.
    int index = -1;
    if (!Edit)
      DataStore->AddXMLRow(row, true);
    else if (DataStore->GetByRowID(cds->GetRowID(), index))
      DataStore->UpdateXMLRow(index, row, true);
  }
  NotifyChanged();
}

Variant TGridControlRuntime::GetValue() {
  // Called for its check, so a missing frame is reported before the general error below.
  Frame("GetValue");
  throw Exception("Not implemented yet.");
}

void TGridControlRuntime::SetValue(const Variant& Value) {
  TframeGridControl* frame = Frame("SetValue");
  // Only an empty value has an effect: null, unset or "" clears the table, while a text such as
  // "abc" returns here and keeps the rows. Filling rows goes through SetValueXML.
  if (!VarIsNullOrEmpty(Value) && !(Value.Type() == TVarType::String && Value.AsString().empty()))
    return;
  frame->DataStore->Clear();
  frame->NotifyChanged();
}

TframeGridControl* TGridControlRuntime::BuildFrame(TWinControl* AParent,
                                                   IClientObject* AClientObject,
                                                   const IXMLDOMElementPtr& AParamElement) {
  auto* frame = new TframeGridControl(AParent, AParamElement, AClientObject);
  frame->SetName(prepareName(ParamName) + "GridControl");
  if (WidthChars == 0) WidthChars = -1;
  return frame;
}

void TGridControlRuntime::SetDefault() {
  // Fetched before the inherited call, so a missing frame raises under the name SetDefault.
  TframeGridControl* frame = Frame("SetDefault");
  TFrameFieldEditor::SetDefault();
  // Sent last, when the default is already in place.
  frame->NotifyChanged();
}

void TGridControlRuntime::GetValueXML(const IXMLDOMElementPtr& Element) {
  Frame("GetValueXML")->GetValue(Element);
}

void TGridControlRuntime::SetValueXML(const IXMLDOMElementPtr& Element) {
  // Unlike the plain SetValue, this makes no NotifyChanged call of its own.
  Frame("SetValueXML")->SetValue(Element);
}
