// The host's data store: typed fields, records with row ids, unique indexes checked when a
// record is added or overwritten, and the exchange of records as XML rows. Data sets
// (host/NDataSet.h) show its records; the grid editor keeps its rows here.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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

 private:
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
  // Room for count more entries, so that entering many rehashes the table once at most.
  void Reserve(size_t count);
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
  void Grow(size_t count);
  std::vector<TSlot> fSlots;  // a power of two of them, at most half used
  size_t fUsed = 0;           // entered and erased
};

// What the store does with a record that breaks an index, once OnIndexViolation has run:
// raise EDataStoreError (the default), leave the record out, or take it all the same.
enum class TIndexViolationAction { ivaRaise, ivaSkip, ivaAccept };
using TIndexViolationEvent = std::function<void(TNIndexDef* Index, TIndexViolationAction& Action)>;

struct TNRecord {
  std::int64_t RowID = 0;
  // By field index; missing trailing values read as null. Held in a block of the store's.
  std::span<Variant> Values;
};

// Records with the blocks that hold their values: the rows of one load share a block, so that
// a grid's rows cost one allocation, not one each. A move leaves the values where they are.
struct TNRecords {
  std::vector<TNRecord> Items;
  std::vector<std::unique_ptr<Variant[]>> Blocks;

  // count unassigned values in a new block of these records'.
  std::span<Variant> NewValues(size_t count);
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
  // Moves the records out, leaving the store empty (a Clear that hands the records back, for
  // putting them back with SetRecords after a failed load).
  TNRecords TakeRecords();
  void SetRecords(TNRecords records);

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

  // Reads the values of a row element for the fields in use into values (one per field,
  // unassigned); rowNumber names it in errors.
  void ReadValues(const IXMLDOMElement& row, int rowNumber, std::span<Variant> values) const;
  // A record (row id 0) of row's values, in a block of its own.
  TNRecords OneRow(const IXMLDOMElement& row, int rowNumber) const;
  // The keys of values while the key tables are current (none otherwise), so that a record's
  // keys are hashed once for its check and its entry. Valid until the next call; the second
  // form gives them in keys.
  const TRecordKeys& KeysOf(std::span<const Variant> values);
  void KeysOf(std::span<const Variant> values, TRecordKeys& keys) const;
  // The values of element's rowTag children, in one block of into's, up to the first that
  // cannot be read, whose error goes to badRow; errors number the rows from 1.
  std::vector<std::span<Variant>> RowsOf(const IXMLDOMElement& element, const std::string& rowTag,
                                         TNRecords& into, std::exception_ptr& badRow) const;
  // Runs the unique indexes against the records in the key tables, less the record skip (-1
  // for none); false when the record stays out. keys: KeysOf(values) after RefreshKeyTables.
  bool PassesIndexes(std::span<const Variant> values, const TRecordKeys& keys, int skip);
  // The key tables, rebuilt from the records when stale.
  bool KeyTablesCurrent() const;
  void RefreshKeyTables();
  // Enters (or erases) record, holding keys, in every key table.
  void EnterKeys(const TRecordKeys& keys, int record, bool enter = true);
  // Moves records, and their blocks, after the store's.
  void AppendRecords(TNRecords&& records);
  // The values of a record by number: the records, then those AddXMLRows is adding.
  std::span<const Variant> NumberedValues(int record) const;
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
  std::vector<std::unique_ptr<Variant[]>> fValueBlocks;  // what the records' values are held in
  // Per unique index, the records holding a value in each of its fields; valid for the index
  // defs of fKeyTablesGeneration.
  std::vector<TNKeyTable> fKeyTables;
  bool fKeyTablesValid = false;
  int fKeyTablesGeneration = 0;
  TRecordKeys fKeys;                   // what KeysOf gave last
  const TNRecords* fAdding = nullptr;  // AddXMLRows's new records, while it runs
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
