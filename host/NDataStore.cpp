#include "host/NDataStore.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "host/NDataSet.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/FormLoader.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// A field or an index as a resource describes it (Fields = <item Name = 'ID' ... end>).
struct TFieldItem {
  std::string Name;
  TNDataType DataType = TNDataType::dtString;
  int Size = 0;
  bool Utilized = false;
  bool FetchRequired = false;
};
struct TIndexItem {
  std::string Fields;
};

const TFormNames<TNDataType> kDataTypeNames = {{"dtString", TNDataType::dtString},
                                               {"dtInteger", TNDataType::dtInteger},
                                               {"dtDate", TNDataType::dtDate},
                                               {"dtNumber", TNDataType::dtNumber},
                                               {"dtLong", TNDataType::dtLong}};

TPropertyTable<TFieldItem> FieldItems() {
  return TPropertyTable<TFieldItem>()
      .Str("Name", &TFieldItem::Name)
      .Enum("DataType", &TFieldItem::DataType, kDataTypeNames)
      .Int("Size", &TFieldItem::Size)
      .Bool("Utilized", &TFieldItem::Utilized)
      .Bool("FetchRequired", &TFieldItem::FetchRequired);
}

void AddField(TNFields& fields, const TFieldItem& item) {
  TNField& field = fields.AddField(item.Name, item.DataType, item.Size);
  field.SetUtilized(item.Utilized);
  field.SetFetchRequired(item.FetchRequired);
}

const bool registered = [] {
  RegisterComponentClass("TNDataStore", [](TComponent* owner) { return new TNDataStore(owner); });
  RegisterComponentProperties<TNDataStore>("TNDataStore")
      .Str("KeyFields", &TNDataStore::SetKeyFields)
      .Int("PacketSize", &TNDataStore::SetPacketSize)
      .Bool("UseHeaders", &TNDataStore::SetUseHeaders)
      .Collection(
          "Fields", FieldItems(),
          [](TNDataStore& store, const TFieldItem& item) { AddField(store.Fields(), item); })
      .Collection(
          "HeaderFields", FieldItems(),
          [](TNDataStore& store, const TFieldItem& item) { AddField(store.HeaderFields(), item); })
      .Collection(
          "IndexDefs", TPropertyTable<TIndexItem>().Str("Fields", &TIndexItem::Fields),
          [](TNDataStore& store, const TIndexItem& item) { store.IndexDefs().Add(item.Fields); })
      .Str("IndexFields", &TNDataStore::SetIndexFields)
      .Event("OnIndexViolation", &TNDataStore::OnIndexViolation);
  return true;
}();

const char* TypeName(TNDataType type) {
  switch (type) {
    case TNDataType::dtString:
      return "text";
    case TNDataType::dtInteger:
      return "integer";
    case TNDataType::dtDate:
      return "date";
    case TNDataType::dtNumber:
      return "number";
    case TNDataType::dtLong:
      return "long integer";
  }
  return "?";
}

// The names of a field list: "A;B" or "A,B", blanks around names ignored.
std::vector<std::string> SplitFieldList(const std::string& fields) {
  std::vector<std::string> names;
  std::string name;
  for (char c : fields + ";") {
    if (c != ';' && c != ',') {
      name += c;
      continue;
    }
    if (!Trim(name).empty()) names.push_back(Trim(name));
    name.clear();
  }
  return names;
}

int DigitCount(std::int64_t value) {
  int digits = 1;
  for (; value <= -10 || value >= 10; value /= 10) ++digits;
  return digits;
}

// Null is unknown: it equals nothing, so records without a value never collide.
bool SameValue(const Variant& a, const Variant& b) {
  return !a.IsNull() && !b.IsNull() && a == b;
}

}  // namespace

Variant TNField::Convert(const std::string& text) const {
  if (fDataType == TNDataType::dtString) {
    if (fSize > 0 && Utf8Length(text) > fSize)
      throw EDataStoreError("field " + fName + ": the text is longer than " +
                            std::to_string(fSize) + " characters");
    return Variant(text);
  }
  if (text.empty()) return Variant::Null();
  if (fDataType == TNDataType::dtDate) return Variant(text);
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value))
    throw EDataStoreError("field " + fName + ": '" + text + "' is not " +
                          (fDataType == TNDataType::dtInteger ? "an " : "a ") +
                          TypeName(fDataType));
  if (fDataType == TNDataType::dtInteger && (value < INT_MIN || value > INT_MAX))
    throw EDataStoreError("field " + fName + ": '" + text + "' is out of the integer range");
  if (fDataType == TNDataType::dtNumber && fSize > 0 && DigitCount(value) > fSize)
    throw EDataStoreError("field " + fName + ": '" + text + "' has more than " +
                          std::to_string(fSize) + " digits");
  return Variant(value);
}

TNField& TNFields::AddField(const std::string& name, TNDataType type, int size) {
  if (Trim(name).empty()) throw EDataStoreError("data store: a field needs a name");
  if (GetItemIndex(name) >= 0)
    throw EDataStoreError("data store: the field " + name + " exists already");
  fItems.push_back(std::make_unique<TNField>(name, type, size));
  return *fItems.back();
}

int TNFields::GetItemIndex(const std::string& name) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (SameText(fItems[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

TNIndexDef& TNIndexDefs::Add(const std::string& fields) {
  const std::vector<std::string> names = SplitFieldList(fields);
  if (names.empty()) throw EDataStoreError("data store: an index needs fields");
  std::vector<int> indexes;
  for (const std::string& name : names) {
    const int index = fFields.GetItemIndex(name);
    if (index < 0)
      throw EDataStoreError("data store: index " + fields + ": " + name + " is not a field");
    indexes.push_back(index);
  }
  fItems.push_back(std::make_unique<TNIndexDef>(fields, std::move(indexes)));
  return *fItems.back();
}

TNDataStore::TNDataStore(TComponent* owner) : TComponent(owner) {}

TNDataStore::~TNDataStore() = default;

void TNDataStore::SetIndexFields(const std::string& fields) {
  for (const std::string& name : SplitFieldList(fields))
    if (fFields.GetItemIndex(name) < 0)
      throw EDataStoreError("data store: index field " + name + " is not a field");
  fIndexFields = fields;
}

const TNRecord& TNDataStore::Record(int index) const {
  if (index < 0 || index >= RecordCount())
    throw EDataStoreError("data store: no record " + std::to_string(index));
  return fRecords[static_cast<size_t>(index)];
}

Variant TNDataStore::GetValue(int index, int fieldIndex) const {
  const TNRecord& record = Record(index);
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(record.Values.size()))
    return Variant::Null();
  return record.Values[static_cast<size_t>(fieldIndex)];
}

bool TNDataStore::GetByRowID(std::int64_t rowID, int& index) const {
  for (size_t i = 0; i < fRecords.size(); ++i) {
    if (fRecords[i].RowID == rowID) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void TNDataStore::Clear() {
  fRecords.clear();
  Changed();
}

void TNDataStore::DeleteRecord(int index) {
  Record(index);
  fRecords.erase(fRecords.begin() + index);
  Changed();
}

void TNDataStore::SetRecords(std::vector<TNRecord> records) {
  fRecords = std::move(records);
  Changed();
}

void TNDataStore::GetXMLData(const IXMLDOMElementPtr& element, const std::string& rowTag) const {
  IXMLDOMDocumentPtr document = element->ownerDocument();
  for (int r = 0; r < RecordCount(); ++r) {
    IXMLDOMElementPtr row = document->createElement(rowTag);
    for (int f = 0; f < fFields.Count(); ++f) {
      const Variant value = GetValue(r, f);
      if (fFields.Items(f).Utilized() && !value.IsNull())
        row->setAttribute(fFields.Items(f).Name(), value);
    }
    element->appendChild(row);
  }
}

std::vector<Variant> TNDataStore::ValuesOf(const IXMLDOMElementPtr& row, int rowNumber) const {
  std::vector<Variant> values(static_cast<size_t>(fFields.Count()), Variant::Null());
  for (const TXmlAttribute& attribute : row->attributes()) {
    const int index = fFields.GetItemIndex(attribute.name);
    if (index < 0 || !fFields.Items(index).Utilized()) continue;
    try {
      values[static_cast<size_t>(index)] = fFields.Items(index).Convert(attribute.value);
    } catch (const EDataStoreError& e) {
      throw EDataStoreError("data store: row " + std::to_string(rowNumber) + ": " + e.Message());
    }
  }
  return values;
}

bool TNDataStore::PassesIndexes(const std::vector<Variant>& values,
                                const std::vector<TNRecord>& records, int skip) {
  for (int i = 0; i < fIndexDefs.Count(); ++i) {
    TNIndexDef& index = fIndexDefs.Items(i);
    auto same = [&](const TNRecord& record) {
      for (int field : index.FieldIndexes()) {
        const size_t f = static_cast<size_t>(field);
        const Variant stored = f < record.Values.size() ? record.Values[f] : Variant::Null();
        if (!SameValue(stored, values[f])) return false;
      }
      return true;
    };
    bool duplicate = false;
    for (size_t r = 0; r < records.size() && !duplicate; ++r)
      duplicate = static_cast<int>(r) != skip && same(records[r]);
    if (!duplicate) continue;
    TIndexViolationAction action = TIndexViolationAction::ivaRaise;
    if (OnIndexViolation) OnIndexViolation(&index, action);
    if (action == TIndexViolationAction::ivaRaise)
      throw EDataStoreError("data store: the values of " + index.Fields() +
                            " are in the list already");
    if (action == TIndexViolationAction::ivaSkip) return false;
  }
  return true;
}

void TNDataStore::AddXMLRows(const IXMLDOMElementPtr& element, const std::string& rowTag) {
  std::vector<TNRecord> records = fRecords;
  std::int64_t nextRowID = fNextRowID;
  int rowNumber = 0;
  for (IXMLDOMNodePtr node = element->firstChild(); node; node = node->nextSibling()) {
    auto row = AsElement(node);
    if (!row || row->tagName() != rowTag) continue;
    std::vector<Variant> values = ValuesOf(row, ++rowNumber);
    if (PassesIndexes(values, records, -1)) records.push_back({nextRowID++, std::move(values)});
  }
  fNextRowID = nextRowID;
  fRecords = std::move(records);
  Changed();
}

int TNDataStore::AddXMLRow(const IXMLDOMElementPtr& row, bool checkIndexes) {
  std::vector<Variant> values = ValuesOf(row, RecordCount() + 1);
  if (checkIndexes && !PassesIndexes(values, fRecords, -1)) return -1;
  fRecords.push_back({fNextRowID++, std::move(values)});
  Changed(RecordCount() - 1);
  return RecordCount() - 1;
}

void TNDataStore::UpdateXMLRow(int index, const IXMLDOMElementPtr& row, bool checkIndexes) {
  Record(index);
  std::vector<Variant> values = ValuesOf(row, index + 1);
  if (checkIndexes && !PassesIndexes(values, fRecords, index)) return;
  fRecords[static_cast<size_t>(index)].Values = std::move(values);
  Changed(index);
}

void TNDataStore::EndUpdate() {
  if (fUpdateCount == 0) throw EDataStoreError("data store: EndUpdate without BeginUpdate");
  if (--fUpdateCount > 0 || !fPendingChange) return;
  fPendingChange = false;
  const int focus = std::exchange(fPendingFocus, -1);
  for (TNDataSet* dataSet : fDataSets) dataSet->StoreChanged(focus);
}

void TNDataStore::Changed(int focus) {
  if (focus >= 0) fPendingFocus = focus;
  fPendingChange = true;
  if (fUpdateCount > 0) return;
  fUpdateCount = 1;
  EndUpdate();
}

void TNDataStore::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove)
    fDataSets.erase(std::remove(fDataSets.begin(), fDataSets.end(), component), fDataSets.end());
}
