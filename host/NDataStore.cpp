// The host's data store: typed fields, records, unique indexes and the XML row exchange.
#include "host/NDataStore.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "host/NDataSet.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/FormLoader.h"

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

// The plain decimal integers rows hold ("-12", "300", at most 18 digits, so no overflow) read
// directly; false for any other text, which TryStrToInt64 then reads by its full rules.
bool TryPlainDecimal(std::string_view text, std::int64_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 18) return false;
  std::int64_t magnitude = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + static_cast<std::int64_t>(digit);
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// Equality of short names compared in place: a call to memcmp costs more than the compare.
bool SameSpelling(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

int DigitCount(std::int64_t value) {
  int digits = 1;
  for (; value <= -10 || value >= 10; value /= 10) ++digits;
  return digits;
}

std::uint64_t Mixed(std::uint64_t value) {  // the splitmix64 finaliser
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

std::uint64_t Combined(std::uint64_t hash, std::uint64_t part) {
  return Mixed(hash ^ (part + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2)));
}

// Equal variants (operator==) hash alike.
std::uint64_t VariantHash(const Variant& value) {
  std::uint64_t hash = Mixed(static_cast<std::uint64_t>(value.Type()) + 1);
  switch (value.Type()) {
    case TVarType::String:
      return Combined(hash, std::hash<std::string_view>()(value.StringRef()));
    case TVarType::Integer:
      return Combined(hash, static_cast<std::uint64_t>(value.AsInteger()));
    case TVarType::Boolean:
      return Combined(hash, value.AsBoolean() ? 1 : 0);
    case TVarType::Array:
      for (const Variant& element : value.Elements()) hash = Combined(hash, VariantHash(element));
      return hash;
    case TVarType::Unassigned:
    case TVarType::Null:
      break;
  }
  return hash;
}

// The hash of values in the fields of index; false when one of them is null (or missing): null
// is unknown, it equals nothing, so records without a value never collide.
bool KeyHash(const TNIndexDef& index, std::span<const Variant> values, std::uint64_t& hash) {
  hash = 0;
  for (int field : index.FieldIndexes()) {
    const size_t f = static_cast<size_t>(field);
    if (f >= values.size() || values[f].IsNull()) return false;
    hash = Combined(hash, VariantHash(values[f]));
  }
  return true;
}

// Whether two records collide in index: each of its fields holds a value, equal in both.
bool SameKey(const TNIndexDef& index, std::span<const Variant> a, std::span<const Variant> b) {
  for (int field : index.FieldIndexes()) {
    const size_t f = static_cast<size_t>(field);
    if (f >= a.size() || f >= b.size() || a[f].IsNull() || b[f].IsNull() || !(a[f] == b[f]))
      return false;
  }
  return true;
}

}  // namespace

Variant TNField::Convert(std::string_view text) const {
  if (fDataType == TNDataType::dtString) {
    bool valid = false;
    if (fSize > 0 && text.size() > static_cast<size_t>(fSize) && Utf8Length(text, valid) > fSize)
      throw EDataStoreError("field " + fName + ": the text is longer than " +
                            std::to_string(fSize) + " characters");
    return Variant(text);
  }
  if (text.empty()) return Variant::Null();
  if (fDataType == TNDataType::dtDate) return Variant(text);
  const auto quoted = [text] { return "'" + std::string(text) + "'"; };
  std::int64_t value = 0;
  if (!TryPlainDecimal(text, value) && !TryStrToInt64(std::string(text), value))
    throw EDataStoreError("field " + fName + ": " + quoted() + " is not " +
                          (fDataType == TNDataType::dtInteger ? "an " : "a ") +
                          TypeName(fDataType));
  if (fDataType == TNDataType::dtInteger && (value < INT_MIN || value > INT_MAX))
    throw EDataStoreError("field " + fName + ": " + quoted() + " is out of the integer range");
  if (fDataType == TNDataType::dtNumber && fSize > 0 && DigitCount(value) > fSize)
    throw EDataStoreError("field " + fName + ": " + quoted() + " has more than " +
                          std::to_string(fSize) + " digits");
  return Variant(value);
}

TNField& TNFields::AddField(const std::string& name, TNDataType type, int size) {
  if (Trim(name).empty()) throw EDataStoreError("data store: a field needs a name");
  if (GetItemIndex(name) >= 0)
    throw EDataStoreError("data store: the field " + name + " exists already");
  const int position = Count();
  fItems.push_back(std::make_unique<TNField>(name, type, size));
  fNames.push_back(fItems.back()->Name());
  fBySpelling.emplace(name, position);
  fByKey.emplace(TextKey(name), position);
  return *fItems.back();
}

int TNFields::AttributeIndex(int previous, std::string_view name) const {
  constexpr int kLookAhead = 4;
  const int last = std::min(Count(), previous + 1 + kLookAhead);
  for (int index = previous + 1; index < last; ++index)
    if (SameSpelling(fNames[static_cast<size_t>(index)], name)) return index;
  return GetItemIndex(name);
}

int TNFields::GetItemIndex(std::string_view name) const {
  if (const auto found = fBySpelling.find(name); found != fBySpelling.end()) return found->second;
  const auto found = fByKey.find(TextKey(name));
  return found == fByKey.end() ? -1 : found->second;
}

void TNKeyTable::Clear() {
  std::fill(fSlots.begin(), fSlots.end(), TSlot{});
  fUsed = 0;
}

void TNKeyTable::Reserve(size_t count) {
  if ((fUsed + count) * 2 > fSlots.size()) Grow(count);
}

void TNKeyTable::Insert(std::uint64_t hash, int record) {
  Reserve(1);
  const auto low = static_cast<std::uint32_t>(hash);
  size_t slot = Start(low);
  while (fSlots[slot].record != kEmpty) slot = Next(slot);
  fSlots[slot] = {low, record};
  ++fUsed;
}

void TNKeyTable::Erase(std::uint64_t hash, int record) {
  if (fSlots.empty()) return;
  const auto low = static_cast<std::uint32_t>(hash);
  for (size_t slot = Start(low); fSlots[slot].record != kEmpty; slot = Next(slot)) {
    if (fSlots[slot].record == record && fSlots[slot].hash == low) {
      fSlots[slot].record = kErased;
      return;
    }
  }
}

// Makes the slots at least twice what the entries and count more need (or drops the erased ones
// when they are what fills the table).
void TNKeyTable::Grow(size_t count) {
  std::vector<TSlot> old = std::move(fSlots);
  size_t live = 0;
  for (const TSlot& entry : old) live += entry.record >= 0 ? 1 : 0;
  size_t size = 16;
  while (size < (live + count) * 4) size *= 2;
  fSlots.assign(size, TSlot{});
  fUsed = 0;
  for (const TSlot& entry : old)
    if (entry.record >= 0) Insert(entry.hash, entry.record);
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

std::span<Variant> TNRecords::NewValues(size_t count) {
  Blocks.push_back(std::make_unique<Variant[]>(count));
  return {Blocks.back().get(), count};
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
  TakeRecords();
}

TNRecords TNDataStore::TakeRecords() {
  TNRecords records{std::move(fRecords), std::move(fValueBlocks)};
  fRecords.clear();
  fValueBlocks.clear();
  for (TNKeyTable& table : fKeyTables) table.Clear();
  Changed();
  return records;
}

// The records after index change their numbers: the key tables are built anew when next needed.
// The record's values give up their texts now and their places with their block.
void TNDataStore::DeleteRecord(int index) {
  Record(index);
  for (Variant& value : fRecords[static_cast<size_t>(index)].Values) value = Variant();
  fRecords.erase(fRecords.begin() + index);
  fKeyTablesValid = false;
  Changed();
}

void TNDataStore::SetRecords(TNRecords records) {
  fRecords = std::move(records.Items);
  fValueBlocks = std::move(records.Blocks);
  fKeyTablesValid = false;
  Changed();
}

namespace {

// The records' values and texts are read from memory that building the rows keeps pushing out of
// the cache: the values of a record a few ahead and the texts of the next are fetched early.
constexpr size_t kCacheLine = 64, kValuesAhead = 4, kTextsAhead = 2;

void PrefetchValues(const TNRecord& record) {
  const auto* const bytes = reinterpret_cast<const char*>(record.Values.data());
  for (size_t offset = 0; offset < record.Values.size() * sizeof(Variant); offset += kCacheLine)
    __builtin_prefetch(bytes + offset);
}

void PrefetchTexts(const TNRecord& record) {
  for (const Variant& value : record.Values)
    if (value.Type() == TVarType::String) __builtin_prefetch(value.StringRef().data());
}

}  // namespace

// The names are checked once, not per row; the rows are built in place, without handles.
void TNDataStore::GetXMLData(const IXMLDOMElementPtr& element, const std::string& rowTag) const {
  const TXmlName tag(rowTag);
  std::vector<size_t> written;  // the fields in use, by position
  std::vector<std::string> names;
  for (int f = 0; f < fFields.Count(); ++f) {
    if (!fFields.Items(f).Utilized()) continue;
    written.push_back(static_cast<size_t>(f));
    names.push_back(fFields.Items(f).Name());
  }
  const TXmlAttributeNames attributeNames(names);
  for (size_t r = 0; r < fRecords.size(); ++r) {
    if (r + kValuesAhead < fRecords.size()) PrefetchValues(fRecords[r + kValuesAhead]);
    if (r + kTextsAhead < fRecords.size()) PrefetchTexts(fRecords[r + kTextsAhead]);
    const TNRecord& record = fRecords[r];
    IXMLDOMElement& row = element->appendNewElement(tag, written.size());
    row.setAttributes(attributeNames, [&](size_t i) -> const Variant* {
      const size_t f = written[i];
      return f < record.Values.size() && !record.Values[f].IsNull() ? &record.Values[f] : nullptr;
    });
  }
}

// A field a row skips stays unassigned until the end, where it becomes null (Convert never
// gives unassigned).
void TNDataStore::ReadValues(const IXMLDOMElement& row, int rowNumber,
                             std::span<Variant> values) const {
  int previous = -1;
  for (size_t a = 0; a < row.attributeCount(); ++a) {
    const TXmlAttributeView attribute = row.attributeAt(a);
    const int index = fFields.AttributeIndex(previous, attribute.name);
    if (index < 0) continue;
    previous = index;
    const TNField& field = fFields.Items(index);
    if (!field.Utilized()) continue;
    try {
      values[static_cast<size_t>(index)] = field.Convert(attribute.value);
    } catch (const EDataStoreError& e) {
      throw EDataStoreError("data store: row " + std::to_string(rowNumber) + ": " + e.Message());
    }
  }
  for (Variant& value : values)
    if (value.IsUnassigned()) value = Variant::Null();
}

TNRecords TNDataStore::OneRow(const IXMLDOMElement& row, int rowNumber) const {
  TNRecords records;
  const std::span<Variant> values = records.NewValues(static_cast<size_t>(fFields.Count()));
  ReadValues(row, rowNumber, values);
  records.Items.push_back({0, values});
  return records;
}

bool TNDataStore::KeyTablesCurrent() const {
  return fKeyTablesValid && fKeyTablesGeneration == fIndexDefs.Generation();
}

void TNDataStore::RefreshKeyTables() {
  if (KeyTablesCurrent()) return;
  fKeyTables.assign(static_cast<size_t>(fIndexDefs.Count()), {});
  fKeyTablesValid = true;
  fKeyTablesGeneration = fIndexDefs.Generation();
  for (size_t r = 0; r < fRecords.size(); ++r)
    EnterKeys(KeysOf(fRecords[r].Values), static_cast<int>(r));
}

const TNDataStore::TRecordKeys& TNDataStore::KeysOf(std::span<const Variant> values) {
  KeysOf(values, fKeys);
  return fKeys;
}

void TNDataStore::KeysOf(std::span<const Variant> values, TRecordKeys& keys) const {
  keys.clear();
  if (!KeyTablesCurrent()) return;  // built from the records when next needed
  std::uint64_t hash = 0;
  for (int i = 0; i < fIndexDefs.Count(); ++i) {
    if (KeyHash(fIndexDefs.Items(i), values, hash)) {
      keys.emplace_back(hash);
    } else {
      keys.emplace_back(std::nullopt);
    }
  }
}

void TNDataStore::EnterKeys(const TRecordKeys& keys, int record, bool enter) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i]) continue;
    if (enter) {
      fKeyTables[i].Insert(*keys[i], record);
    } else {
      fKeyTables[i].Erase(*keys[i], record);
    }
  }
}

std::span<const Variant> TNDataStore::NumberedValues(int record) const {
  const size_t r = static_cast<size_t>(record);
  return r < fRecords.size() ? fRecords[r].Values : fAdding->Items[r - fRecords.size()].Values;
}

bool TNDataStore::PassesIndexes(std::span<const Variant> values, const TRecordKeys& keys,
                                int skip) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i]) continue;
    TNIndexDef& index = fIndexDefs.Items(static_cast<int>(i));
    const bool duplicate = fKeyTables[i].AnyOf(*keys[i], [&](int record) {
      return record != skip && SameKey(index, values, NumberedValues(record));
    });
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

// One pass over the children, each row read where it is met: a large tree is not walked twice.
// The block has room for every child; one that is not a row leaves its values unused.
std::vector<std::span<Variant>> TNDataStore::RowsOf(const IXMLDOMElement& element,
                                                    const std::string& rowTag, TNRecords& into,
                                                    std::exception_ptr& badRow) const {
  const size_t fields = static_cast<size_t>(fFields.Count());
  const std::span<Variant> block = into.NewValues(element.childCount() * fields);
  std::vector<std::span<Variant>> rows;
  rows.reserve(element.childCount());
  try {
    for (size_t child = 0; child < element.childCount(); ++child) {  // read without handles
      const IXMLDOMNode& node = element.childAt(child);
      if (node.nodeType() != NODE_ELEMENT) continue;
      const auto& row = static_cast<const IXMLDOMElement&>(node);
      if (row.tagNameView() != rowTag) continue;
      const std::span<Variant> values = block.subspan(rows.size() * fields, fields);
      ReadValues(row, static_cast<int>(rows.size()) + 1, values);
      rows.push_back(values);
    }
  } catch (...) {
    badRow = std::current_exception();
  }
  return rows;
}

// The rows are checked against the records and against each other; the new records enter the
// key tables as they pass and join the records at the end, so that a failure leaves the records
// as they were (and the tables to be built anew). The rows are read first and checked in their
// order after, the key tables' slots of a row fetched a few rows before its check: a table of
// many rows does not stay in the cache, and a row's check would otherwise wait for memory.
void TNDataStore::AddXMLRows(const IXMLDOMElementPtr& element, const std::string& rowTag) {
  constexpr size_t kAhead = 8;
  TNRecords added;
  fAdding = &added;
  struct TAddingReset {
    const TNRecords*& adding;
    ~TAddingReset() { adding = nullptr; }
  } reset{fAdding};
  std::int64_t nextRowID = fNextRowID;
  try {
    RefreshKeyTables();
    std::exception_ptr badRow;  // raised once the rows before it are checked
    const std::vector<std::span<Variant>> rows = RowsOf(*element, rowTag, added, badRow);
    added.Items.reserve(rows.size());
    for (TNKeyTable& table : fKeyTables) table.Reserve(rows.size());
    std::array<TRecordKeys, kAhead> ahead;  // the keys of rows r to r + kAhead - 1
    const auto fetch = [&](size_t r) {
      if (r >= rows.size()) return;
      TRecordKeys& keys = ahead[r % kAhead];
      KeysOf(rows[r], keys);
      for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) fKeyTables[i].Prefetch(*keys[i]);
    };
    for (size_t r = 0; r < kAhead; ++r) fetch(r);
    for (size_t r = 0; r < rows.size(); ++r) {
      const TRecordKeys& keys = ahead[r % kAhead];
      if (PassesIndexes(rows[r], keys, -1)) {
        EnterKeys(keys, static_cast<int>(fRecords.size() + added.Items.size()));
        added.Items.push_back({nextRowID++, rows[r]});
      }
      fetch(r + kAhead);
    }
    if (badRow) std::rethrow_exception(badRow);
  } catch (...) {
    fKeyTablesValid = false;
    throw;
  }
  fNextRowID = nextRowID;
  AppendRecords(std::move(added));
  Changed();
}

int TNDataStore::AddXMLRow(const IXMLDOMElementPtr& row, bool checkIndexes) {
  TNRecords added = OneRow(*row, RecordCount() + 1);
  TNRecord& record = added.Items.front();
  if (checkIndexes) RefreshKeyTables();
  const TRecordKeys& keys = KeysOf(record.Values);
  if (checkIndexes && !PassesIndexes(record.Values, keys, -1)) return -1;
  EnterKeys(keys, RecordCount());
  record.RowID = fNextRowID++;
  AppendRecords(std::move(added));
  Changed(RecordCount() - 1);
  return RecordCount() - 1;
}

// The values take the places of the record's when there are as many, or else their block.
void TNDataStore::UpdateXMLRow(int index, const IXMLDOMElementPtr& row, bool checkIndexes) {
  Record(index);
  TNRecords updated = OneRow(*row, index + 1);
  const std::span<Variant> values = updated.Items.front().Values;
  if (checkIndexes) {
    RefreshKeyTables();
    if (!PassesIndexes(values, KeysOf(values), index)) return;
  }
  std::span<Variant>& stored = fRecords[static_cast<size_t>(index)].Values;
  EnterKeys(KeysOf(stored), index, false);
  EnterKeys(KeysOf(values), index);
  if (stored.size() == values.size()) {
    std::move(values.begin(), values.end(), stored.begin());
  } else {
    for (Variant& value : stored) value = Variant();
    stored = values;
    fValueBlocks.push_back(std::move(updated.Blocks.front()));
  }
  Changed(index);
}

void TNDataStore::AppendRecords(TNRecords&& records) {
  if (fRecords.empty()) {
    fRecords = std::move(records.Items);
  } else {
    fRecords.insert(fRecords.end(), std::make_move_iterator(records.Items.begin()),
                    std::make_move_iterator(records.Items.end()));
  }
  fValueBlocks.insert(fValueBlocks.end(), std::make_move_iterator(records.Blocks.begin()),
                      std::make_move_iterator(records.Blocks.end()));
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
