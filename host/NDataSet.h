// The host's data set over a data store (host/NDataStore.h): a cursor on the store's records
// and the field objects that give each column its label, display and edit formats, alignment,
// width and read-only flag, with OnGetText for looked-up display texts. The grid
// (host/NDBGrid.h) and the grid editor read records through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/vcl/Controls.h"

class TNDataSet;
class TNDataStore;
class TField;

enum class TFieldKind { fkData, fkCalculated, fkLookup };

// Text arrives empty; DisplayText is true when the text is for showing, false for editing.
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;

class TField : public TComponent {
 public:
  explicit TField(TComponent* owner);
  ~TField() override;
  std::string ClassName() const override { return "TField"; }

  const std::string& FieldName() const { return fFieldName; }
  void SetFieldName(const std::string& name) { fFieldName = name; }
  TFieldKind FieldKind() const { return fFieldKind; }
  void SetFieldKind(TFieldKind kind) { fFieldKind = kind; }
  // The column title; the field name until set.
  const std::string& DisplayLabel() const {
    return fDisplayLabel.empty() ? fFieldName : fDisplayLabel;
  }
  void SetDisplayLabel(const std::string& label) { fDisplayLabel = label; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool value) { fVisible = value; }
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value) { fReadOnly = value; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }
  int DisplayWidth() const { return fDisplayWidth; }  // characters
  void SetDisplayWidth(int value) { fDisplayWidth = value; }
  int Size() const { return fSize; }
  void SetSize(int value) { fSize = value; }

  TNDataSet* DataSet() const { return fDataSet; }
  // Puts the field into the data set's field list (taking it out of the previous one).
  void SetDataSet(TNDataSet* dataSet);

  // The current record's value: null without a current record or a store field of the name.
  Variant Value() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const { return VarToStr(Value()); }
  // Null reads as 0; a value that is not an integer raises EVariantTypeCastError.
  std::int64_t AsLargeInt() const;
  // OnGetText's text when the field has one, otherwise the value formatted for showing.
  std::string DisplayText() const;

  TFieldGetTextEvent OnGetText;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual std::string FormatDisplay(const Variant& value) const { return VarToStr(value); }

 private:
  std::string fFieldName;
  std::string fDisplayLabel;
  TFieldKind fFieldKind = TFieldKind::fkData;
  bool fVisible = true;
  bool fReadOnly = false;
  TAlignment fAlignment = TAlignment::taLeftJustify;
  int fDisplayWidth = 10;
  int fSize = 0;
  TNDataSet* fDataSet = nullptr;  // borrowed, cleared by free notification
};

class TWideStringField : public TField {
 public:
  using TField::TField;
  std::string ClassName() const override { return "TWideStringField"; }
};

class TMemoField : public TField {
 public:
  using TField::TField;
  std::string ClassName() const override { return "TMemoField"; }
};

// Numbers shown through DisplayFormat: "," in the format groups thousands with a blank
// ("1 234 567"); without it the plain digits. EditFormat is kept for the record editor.
class TNumericField : public TField {
 public:
  explicit TNumericField(TComponent* owner);
  std::string ClassName() const override { return "TNumericField"; }
  const std::string& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const std::string& format) { fDisplayFormat = format; }
  const std::string& EditFormat() const { return fEditFormat; }
  void SetEditFormat(const std::string& format) { fEditFormat = format; }

 protected:
  std::string FormatDisplay(const Variant& value) const override;

 private:
  std::string fDisplayFormat;
  std::string fEditFormat;
};

class TLargeintField : public TNumericField {
 public:
  using TNumericField::TNumericField;
  std::string ClassName() const override { return "TLargeintField"; }
};

// A decimal number; Size is the number of decimal places.
class TBCDField : public TNumericField {
 public:
  using TNumericField::TNumericField;
  std::string ClassName() const override { return "TBCDField"; }
  int Precision() const { return fPrecision; }
  void SetPrecision(int value) { fPrecision = value; }

 private:
  int fPrecision = 0;
};

// Digits of value in groups of three separated by blanks, the sign kept.
std::string FormatThousands(std::int64_t value);

class TNDataSet : public TComponent {
 public:
  explicit TNDataSet(TComponent* owner);
  ~TNDataSet() override;
  std::string ClassName() const override { return "TNDataSet"; }

  TNDataStore* DataStore() const { return fDataStore; }
  void SetDataStore(TNDataStore* store);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value) { fReadOnly = value; }
  const std::string& IndexFields() const { return fIndexFields; }
  void SetIndexFields(const std::string& fields) { fIndexFields = fields; }
  bool ValidatesRequired() const { return fValidatesRequired; }
  void SetValidatesRequired(bool value) { fValidatesRequired = value; }

  // Fields in the order they joined the data set.
  int FieldCount() const { return static_cast<int>(fFields.size()); }
  TField* Fields(int index) const { return fFields.at(static_cast<size_t>(index)); }
  TField* FindField(const std::string& name) const;  // letter case ignored; nullptr when absent

  int RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  // The current record, -1 when there is none. Moving fires OnDataChange.
  int RecNo() const { return fRecNo; }
  void SetRecNo(int index);
  // The current record's row id; -1 when there is none.
  std::int64_t GetRowID() const;
  // Deletes the current record; raises when the data set is read-only or empty.
  void Delete();

  // The value of a field of record index (used by fields and, record by record, the grid).
  Variant ValueAt(int index, const std::string& fieldName) const;
  // Moves the cursor for reading only: no OnDataChange. The grid reads its rows this way.
  void Peek(int index) { fRecNo = index; }

  // Records changed or the cursor moved.
  TNotifyEvent OnDataChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TField;
  friend class TNDataStore;
  void AddField(TField* field);
  void RemoveField(TField* field);
  // From the store: its records changed; focus is a record to make current, or -1.
  void StoreChanged(int focus);
  void DataChange();

  TNDataStore* fDataStore = nullptr;  // borrowed, cleared by free notification
  bool fReadOnly = false;
  std::string fIndexFields;
  bool fValidatesRequired = false;
  std::vector<TField*> fFields;  // borrowed (owned by their owners), removed when freed
  int fRecNo = -1;
};
