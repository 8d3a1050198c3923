// The host's data store: typed fields, records with row ids, unique indexes checked when a
// record is added or overwritten, and the exchange of records as XML rows. Data sets
// (host/NDataSet.h) show its records; the grid editor keeps its rows here.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Component.h"
#include "platform/xml/XmlDom.h"

class TNDataSet;

class EDataStoreError : public Exception {
  using Exception::Exception;
};

// Store field types, by ordinal: text (size = most characters, 0 = unlimited), 32-bit integer,
// date as text, number (an integer of at most size digits, 0 = unlimited), 64-bit integer.
enum class TNDataType { dtString, dtInteger, dtDate, dtNumber, dtLong };

class TNField {
 public:
  TNField(std::string name, TNDataType type, int size)
      : fName(std::move(name)), fDataType(type), fSize(size) {}
  const std::string& Name() const { return fName; }
  TNDataType DataType() const { return fDataType; }
  int Size() const { return fSize; }
  // Only fields in use are read from rows and written to them.
  bool Utilized() const { return fUtilized; }
  void SetUtilized(bool value) { fUtilized = value; }
  bool FetchRequired() const { return fFetchRequired; }
  void SetFetchRequired(bool value) { fFetchRequired = value; }

  // The stored form of a row's attribute text: "" is null except for text fields; numbers must
  // be integers within the type's range and size. Raises EDataStoreError naming the field.
  Variant Convert(std::string_view text) const;
  // Convert's result appended to values, built in its place rather than moved there.
  void AppendConverted(std::string_view text, std::vector<Variant>& values) const;

 private:
  // Checks text as Convert does and hands its stored form to make: a std::string_view, a
  // std::int64_t, or no argument for null.
  template <class TMake>
  void Checked(std::string_view text, TMake&& make) const;

  std::string fName;
  TNDataType fDataType;
  int fSize;
  bool fUtilized = false;
  bool fFetchRequired = false;
};

// Field names compare without regard to letter case.
class TNFields {
 public:
  // Raises EDataStoreError when a field of that name exists.
  TNField& AddField(const std::string& name, TNDataType type, int size);
  int GetItemIndex(std::string_view name) const;  // -1 when absent
  // GetItemIndex for an attribute of a row that follows one naming the field previous (-1 for
  // the row's first). Rows name fields mostly in their order (GetXMLData writes them so, nulls
  // left out), so the next few fields are tried by spelling before the look-up.
  int AttributeIndex(int previous, std::string_view name) const;
  int Count() const { return static_cast<int>(fItems.size()); }
  TNField& Items(int index) const { return *fItems.at(static_cast<size_t>(index)); }

 private:
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::vector<std::unique_ptr<TNField>> fItems;
  std::vector<std::string_view> fNames;  // views of the fields' names, by position
  // Positions by the name as spelt (the common case: rows spell names as the fields do) and by
  // the name's case-insensitive key.
  std::unordered_map<std::string, int, TNameHash, std::equal_to<>> fBySpelling;
  std::unordered_map<std::u32string, int> fByKey;
};

// A unique index over one or more fields ("NAME;CODE", also comma separated). Two records
// collide when each of those fields holds a value (not null) and the values are equal.
class TNIndexDef {
 public:
  TNIndexDef(std::string fields, std::vector<int> fieldIndexes)
      : fFields(std::move(fields)), fFieldIndexes(std::move(fieldIndexes)) {}
  const std::string& Fields() const { return fFields; }
  const std::vector<int>& FieldIndexes() const { return fFieldIndexes; }

 private:
  std::string fFields;
  std::vector<int> fFieldIndexes;
};

class TNIndexDefs {
 public:
  explicit TNIndexDefs(const TNFields& fields) : fFields(fields) {}
  void Clear() {
    fItems.clear();
    ++fGeneration;
  }
  // Raises EDataStoreError for an empty list or a name that is not a field.
  TNIndexDef& Add(const std::string& fields);
  int Count() const { return static_cast<int>(fItems.size()); }
  TNIndexDef& Items(int index) const { return *fItems.at(static_cast<size_t>(index)); }
  // Changes with every Add and Clear, so that the store knows when to rebuild its key counts.
  int Generation() const { return fGeneration; }

 private:
  const TNFields& fFields;
  std::vector<std::unique_ptr<TNIndexDef>> fItems;
  int fGeneration = 0;
};

// The records of one unique index by the hash of their values in its fields: open addressing,
// records named by number; several records may share a key (violations taken all the same).
// A slot keeps the hash's low 32 bits (found records are compared anyway), so that the table
// is half the size and a probe misses the cache less.
class TNKeyTable {
 public:
  void Clear();  // keeps the capacity
  void Insert(std::uint64_t hash, int record);
  void Erase(std::uint64_t hash, int record);
  // Asks the processor to fetch the slot where a look-up of hash begins.
  void Prefetch(std::uint64_t hash) const {
    if (!fSlots.empty()) __builtin_prefetch(&fSlots[Start(static_cast<std::uint32_t>(hash))]);
  }
  // True when found(record) is true for a record entered with hash.
  template <class TFound>
  bool AnyOf(std::uint64_t hash, TFound found) const {
    if (fSlots.empty()) return false;
    const auto low = static_cast<std::uint32_t>(hash);
    for (size_t slot = Start(low); fSlots[slot].record != kEmpty; slot = Next(slot)) {
      const TSlot& entry = fSlots[slot];
      if (entry.record >= 0 && entry.hash == low && found(entry.record)) return true;
    }
    return false;
  }

 private:
  static constexpr int kEmpty = -1;
  static constexpr int kErased = -2;
  struct TSlot {
    std::uint32_t hash = 0;
    int record = kEmpty;
  };
  size_t Start(std::uint32_t hash) const { return hash & (fSlots.size() - 1); }
  size_t Next(size_t slot) const { return (slot + 1) & (fSlots.size() - 1); }
  void Grow();
  std::vector<TSlot> fSlots;  // a power of two of them, at most half used
  size_t fUsed = 0;           // entered and erased
};

// What the store does with a record that breaks an index, once OnIndexViolation has run:
// raise EDataStoreError (the default), leave the record out, or take it all the same.
enum class TIndexViolationAction { ivaRaise, ivaSkip, ivaAccept };
using TIndexViolationEvent = std::function<void(TNIndexDef* Index, TIndexViolationAction& Action)>;

struct TNRecord {
  std::int64_t RowID = 0;
  std::vector<Variant> Values;  // by field index; missing trailing values read as null
};

class TNDataStore : public TComponent {
 public:
  explicit TNDataStore(TComponent* owner);
  ~TNDataStore() override;
  std::string ClassName() const override { return "TNDataStore"; }

  TNFields& Fields() { return fFields; }
  TNFields& HeaderFields() { return fHeaderFields; }
  TNIndexDefs& IndexDefs() { return fIndexDefs; }
  const std::string& KeyFields() const { return fKeyFields; }
  void SetKeyFields(const std::string& fields) { fKeyFields = fields; }
  const std::string& IndexFields() const { return fIndexFields; }
  void SetIndexFields(const std::string& fields);
  int PacketSize() const { return fPacketSize; }
  void SetPacketSize(int value) { fPacketSize = value; }
  bool UseHeaders() const { return fUseHeaders; }
  void SetUseHeaders(bool value) { fUseHeaders = value; }

  // --- records ---
  int RecordCount() const { return static_cast<int>(fRecords.size()); }
  std::int64_t RowID(int index) const { return Record(index).RowID; }
  Variant GetValue(int index, int fieldIndex) const;
  // The record of that row id; row ids are never reused, not even after Clear.
  bool GetByRowID(std::int64_t rowID, int& index) const;
  void Clear();
  void DeleteRecord(int index);
  // The records as they are, for putting them back with SetRecords after a failed load.
  const std::vector<TNRecord>& Records() const { return fRecords; }
  // Moves the records out, leaving the store empty (a Clear that hands the records back).
  std::vector<TNRecord> TakeRecords();
  void SetRecords(std::vector<TNRecord> records);

  // --- XML rows: one attribute per field in use, named as the field; null values left out ---
  // Appends one rowTag element per record to element.
  void GetXMLData(const IXMLDOMElementPtr& element, const std::string& rowTag) const;
  // Adds a record for every rowTag child of element; all or none: a bad row or a refused
  // duplicate adds nothing.
  void AddXMLRows(const IXMLDOMElementPtr& element, const std::string& rowTag);
  // Adds one record; checkIndexes runs the unique indexes. Returns its index, or -1 when the
  // violation handler skipped it.
  int AddXMLRow(const IXMLDOMElementPtr& row, bool checkIndexes);
  // Overwrites the fields of record index with the row's (fields the row lacks become null);
  // the row id stays.
  void UpdateXMLRow(int index, const IXMLDOMElementPtr& row, bool checkIndexes);

  // Change notices to the data sets are held back from the first BeginUpdate to the last
  // EndUpdate; an unmatched EndUpdate raises EDataStoreError.
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return fUpdateCount; }

  TIndexViolationEvent OnIndexViolation;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TNDataSet;
  const TNRecord& Record(int index) const;
  // Per unique index, the hash of a record's values in its fields; none when one is null.
  using TRecordKeys = std::vector<std::optional<std::uint64_t>>;

  // The values of a row element for the fields in use; rowNumber names it in errors.
  std::vector<Variant> ValuesOf(const IXMLDOMElement& row, int rowNumber) const;
  // The keys of values while the key tables are current (none otherwise), so that a record's
  // keys are hashed once for its check and its entry. Valid until the next call; the second
  // form gives them in keys.
  const TRecordKeys& KeysOf(const std::vector<Variant>& values);
  void KeysOf(const std::vector<Variant>& values, TRecordKeys& keys) const;
  // The values of element's rowTag children, up to the first that cannot be read, whose error
  // goes to badRow; errors number the rows from 1.
  std::vector<std::vector<Variant>> RowsOf(const IXMLDOMElement& element, const std::string& rowTag,
                                           std::exception_ptr& badRow) const;
  // Runs the unique indexes against the records in the key tables, less the record skip (-1
  // for none); false when the record stays out. keys: KeysOf(values) after RefreshKeyTables.
  bool PassesIndexes(const std::vector<Variant>& values, const TRecordKeys& keys, int skip);
  // The key tables, rebuilt from the records when stale.
  bool KeyTablesCurrent() const;
  void RefreshKeyTables();
  // Enters (or erases) record, holding keys, in every key table.
  void EnterKeys(const TRecordKeys& keys, int record, bool enter = true);
  // The values of a record by number: the records, then those AddXMLRows is adding.
  const std::vector<Variant>& NumberedValues(int record) const;
  // Tells the data sets, now or at the last EndUpdate; focus is a record they should show.
  void Changed(int focus = -1);

  TNFields fFields;
  TNFields fHeaderFields;
  TNIndexDefs fIndexDefs{fFields};
  std::string fKeyFields;
  std::string fIndexFields;
  int fPacketSize = 0;
  bool fUseHeaders = false;
  std::vector<TNRecord> fRecords;
  // Per unique index, the records holding a value in each of its fields; valid for the index
  // defs of fKeyTablesGeneration.
  std::vector<TNKeyTable> fKeyTables;
  bool fKeyTablesValid = false;
  int fKeyTablesGeneration = 0;
  TRecordKeys fKeys;                               // what KeysOf gave last
  const std::vector<TNRecord>* fAdding = nullptr;  // AddXMLRows's new records, while it runs
  std::int64_t fNextRowID = 1;
  int fUpdateCount = 0;
  bool fPendingChange = false;
  int fPendingFocus = -1;
  std::vector<TNDataSet*> fDataSets;  // borrowed, removed by free notification
};

// BeginUpdate for a scope: EndUpdate runs also when the scope is left by an exception.
class TNDataStoreUpdate {
 public:
  explicit TNDataStoreUpdate(TNDataStore& store) : fStore(store) { fStore.BeginUpdate(); }
  ~TNDataStoreUpdate() { fStore.EndUpdate(); }
  TNDataStoreUpdate(const TNDataStoreUpdate&) = delete;
  TNDataStoreUpdate& operator=(const TNDataStoreUpdate&) = delete;

 private:
  TNDataStore& fStore;
};
