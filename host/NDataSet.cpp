// The host's data set: a cursor, fields and edits over a data store's records.
#include "host/NDataSet.h"

#include <algorithm>

#include "host/NDataStore.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/FormLoader.h"

namespace {

// Keeps a cursor on a data store's records and lets field objects read the current record through
// it. A field asks its data set for the value at the cursor, the data set finds the column by name
// in the store, and the field formats the result unless OnGetText supplies the text. When its
// records change, the store calls StoreChanged, which brings the cursor into range and fires
// OnDataChange. Fields, data sets and stores hold plain pointers to each other, so attaching,
// detaching and free notification have to keep both sides in step.
template <class C>
void Register(const char* name) {
  RegisterComponentClass(name, [](TComponent* owner) -> TComponent* { return new C(owner); });
}

const TFormNames<TFieldKind> kFieldKindNames = {{"fkData", TFieldKind::fkData},
                                                {"fkCalculated", TFieldKind::fkCalculated},
                                                {"fkLookup", TFieldKind::fkLookup}};

const bool registered = [] {
  Register<TNDataSet>("TNDataSet");
  Register<TWideStringField>("TWideStringField");
  Register<TMemoField>("TMemoField");
  Register<TLargeintField>("TLargeintField");
  Register<TBCDField>("TBCDField");
  RegisterComponentProperties<TNDataSet>("TNDataSet")
      .Ref("DataStore", &TNDataSet::SetDataStore)
      .Bool("ReadOnly", &TNDataSet::SetReadOnly)
      .Str("IndexFields", &TNDataSet::SetIndexFields)
      .Bool("ValidatesRequired", &TNDataSet::SetValidatesRequired)
      .Event("OnDataChange", &TNDataSet::OnDataChange);
  RegisterComponentProperties<TField>("TField")
      .Str("FieldName", &TField::SetFieldName)
      .Enum("FieldKind", &TField::SetFieldKind, kFieldKindNames)
      .Str("DisplayLabel", &TField::SetDisplayLabel)
      .Bool("Visible", &TField::SetVisible)
      .Bool("ReadOnly", &TField::SetReadOnly)
      .Int("DisplayWidth", &TField::SetDisplayWidth)
      .Int("Size", &TField::SetSize)
      .Ref("DataSet", &TField::SetDataSet)
      .Event("OnGetText", &TField::OnGetText);
  RegisterComponentProperties<TNumericField>("TNumericField")
      .Str("DisplayFormat", &TNumericField::SetDisplayFormat)
      .Str("EditFormat", &TNumericField::SetEditFormat);
  RegisterComponentProperties<TBCDField>("TBCDField").Int("Precision", &TBCDField::SetPrecision);
  return true;
}();

}  // namespace

std::string FormatThousands(std::int64_t value) {
  std::string digits = std::to_string(value);
  const size_t first = digits[0] == '-' ? 1 : 0;
  // Works from the right, so an insertion never shifts the places still to come, and stops before
  // a blank could follow the sign: "-1234567" becomes "-1234 567", then "-1 234 567", while "-123"
  // stays as it is.
  for (size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, " ");
  return digits;
}

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::~TField() {
  // The data set lists its fields by plain pointer, so a dying field must take itself out.
  if (fDataSet) fDataSet->RemoveField(this);
}

void TField::SetDataSet(TNDataSet* dataSet) {
  // Setting the same data set again must not list the field twice.
  if (fDataSet == dataSet) return;
  if (fDataSet) {
    fDataSet->RemoveField(this);
    RemoveFreeNotification(fDataSet);
  }
  fDataSet = dataSet;
  if (fDataSet) {
    fDataSet->AddField(this);
    FreeNotification(fDataSet);
  }
}

Variant TField::Value() const {
  if (!fDataSet || fDataSet->RecNo() < 0) return Variant::Null();
  return fDataSet->ValueAt(fDataSet->RecNo(), fFieldName);
}

std::int64_t TField::AsLargeInt() const {
  const Variant value = Value();
  return value.IsNull() ? 0 : value.AsInteger();
}

std::string TField::DisplayText() const {
  if (!OnGetText) return FormatDisplay(Value());
  std::string text;
  // The handler replaces FormatDisplay altogether, so DisplayFormat has no effect on a field that
  // has one.
  OnGetText(const_cast<TField*>(this), text, true);
  return text;
}

void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == fDataSet) fDataSet = nullptr;
}

TNumericField::TNumericField(TComponent* owner) : TField(owner) {
  SetAlignment(TAlignment::taRightJustify);
}

std::string TNumericField::FormatDisplay(const Variant& value) const {
  if (value.IsNull()) return "";
  // Only integers are grouped, and only when the format holds a comma: with "#,##0" the integer
  // 1234567 shows as "1 234 567", while a value of another type keeps its plain text.
  if (value.Type() != TVarType::Integer || fDisplayFormat.find(',') == std::string::npos)
    return VarToStr(value);
  return FormatThousands(value.AsInteger());
}

TNDataSet::TNDataSet(TComponent* owner) : TComponent(owner) {}

TNDataSet::~TNDataSet() = default;

void TNDataSet::SetDataStore(TNDataStore* store) {
  if (fDataStore == store) return;
  if (fDataStore) {
    // The store reports changes to the data sets in this list, so leaving the old store ends its
    // calls to StoreChanged.
    auto& sets = fDataStore->fDataSets;
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
    RemoveFreeNotification(fDataStore);
  }
  fDataStore = store;
  if (fDataStore) {
    fDataStore->fDataSets.push_back(this);
    FreeNotification(fDataStore);
  }
  // Fits the cursor to the new store and fires OnDataChange, also when the store was taken away.
  StoreChanged(-1);
}

TField* TNDataSet::FindField(const std::string& name) const {
  for (TField* field : fFields)
    if (SameText(field->FieldName(), name)) return field;
  return nullptr;
}

int TNDataSet::RecordCount() const {
  return fDataStore ? fDataStore->RecordCount() : 0;
}

void TNDataSet::SetRecNo(int index) {
  // -1 is accepted only while there are no records; otherwise some record has to be current.
  if (index < -1 || index >= RecordCount() || (index == -1 && !IsEmpty()))
    throw EDataStoreError("data set " + Name() + ": no record " + std::to_string(index));
  fRecNo = index;
  DataChange();
}

std::int64_t TNDataSet::GetRowID() const {
  // The store needs no test of its own: StoreChanged and Notification set the cursor to -1 when
  // there is no store.
  return fRecNo < 0 ? -1 : fDataStore->RowID(fRecNo);
}

void TNDataSet::Delete() {
  if (fReadOnly) throw EDataStoreError("data set " + Name() + " is read-only");
  if (fRecNo < 0) throw EDataStoreError("data set " + Name() + " has no record to delete");
  // The store answers through StoreChanged, which settles the cursor: deleting record 4 of 0 to 4
  // leaves 3 current, deleting record 2 leaves 2, now the record that followed.
  fDataStore->DeleteRecord(fRecNo);
}

Variant TNDataSet::ValueAt(int index, const std::string& fieldName) const {
  if (!fDataStore) return Variant::Null();
  // An unknown field name gives index -1, which the store reads as null; a record index out of
  // range raises.
  return fDataStore->GetValue(index, fDataStore->Fields().GetItemIndex(fieldName));
}

void TNDataSet::AddField(TField* field) {
  fFields.push_back(field);
}

void TNDataSet::RemoveField(TField* field) {
  fFields.erase(std::remove(fFields.begin(), fFields.end(), field), fFields.end());
}

void TNDataSet::StoreChanged(int focus) {
  const int count = RecordCount();
  if (focus >= 0 && focus < count)
    fRecNo = focus;
  else
    fRecNo = count == 0 ? -1 : std::clamp(fRecNo, 0, count - 1);
  DataChange();
}

void TNDataSet::DataChange() {
  if (OnDataChange) OnDataChange(this);
}

void TNDataSet::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == fDataStore) {
    fDataStore = nullptr;
    // The cursor goes with the store, so fields read null from here on; OnDataChange is not fired.
    fRecNo = -1;
  }
  fFields.erase(std::remove(fFields.begin(), fFields.end(), component), fFields.end());
}
