// String lists as the host platform has them: TStrings (the abstract list every control's
// items are), TStringList (the stored list: sorted or not, duplicates, case sensitivity,
// associated objects, change events) and THashedStringList (hashed look-ups by text and name).
// Text, CommaText and DelimitedText are read and written exactly as the platform does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Object.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Indexes are 0-based; a bad index raises EStringListError "List index out of bounds (N)".
// A kind of list supplies Count, Get, Delete, Clear and at least one of Insert / InsertObject.
class TStrings : public TObject {
 public:
  // --- storage, supplied by each kind of list ---
  virtual int Count() const = 0;
  virtual const std::string& Get(int index) const = 0;
  virtual void Put(int index, const std::string& text);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual void Insert(int index, const std::string& text);
  virtual void InsertObject(int index, const std::string& text, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int index1, int index2);
  virtual void Move(int curIndex, int newIndex);

  // --- shared operations ---
  virtual int Add(const std::string& text);
  virtual int AddObject(const std::string& text, TObject* object);
  void AddStrings(const TStrings& source);
  virtual void Assign(const TStrings& source);
  const std::string& operator[](int index) const { return Get(index); }

  virtual int IndexOf(const std::string& text) const;
  virtual int IndexOfName(const std::string& name) const;
  int IndexOfObject(const TObject* object) const;

  // "name=value" access; the separator is NameValueSeparator ("="). An entry without the
  // separator has an empty name and an empty value and never answers IndexOfName.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  // The same without a copy: views into the entry, valid until the entry changes.
  std::string_view NameOf(int index) const;
  std::string_view ValueOf(int index) const;
  std::string Values(const std::string& name) const;
  // An empty value deletes the entry, as the platform does.
  void SetValue(const std::string& name, const std::string& value);

  // Lines joined by CR LF, each followed by it; reading splits at CR, LF and CR LF.
  std::string Text() const;
  void SetText(const std::string& text);
  // Comma text: delimiter ',', quote '"', blanks also separate, not strict. Reading: runs of
  // blanks and control characters separate (unless strict); an entry opening with the quote runs
  // to the closing quote, a doubled quote inside standing for one (an unclosed quote takes the
  // rest of the text); a delimiter at the very end adds an empty entry. Writing: an entry holding
  // the delimiter, the quote, a blank or a control character (the last two only when not strict)
  // is quoted; empty entries are written empty, except that a list of one empty entry gives "".
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  // Delimited text with the list's own Delimiter, QuoteChar and StrictDelimiter.
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& text);

  char Delimiter() const { return fDelimiter; }
  void SetDelimiter(char c) { fDelimiter = c; }
  char QuoteChar() const { return fQuoteChar; }
  void SetQuoteChar(char c) { fQuoteChar = c; }
  bool StrictDelimiter() const { return fStrictDelimiter; }
  void SetStrictDelimiter(bool value) { fStrictDelimiter = value; }
  char NameValueSeparator() const { return fNameValueSeparator; }
  void SetNameValueSeparator(char c) { fNameValueSeparator = c; }

  // Change events are held back from the first BeginUpdate to the last EndUpdate; an unmatched
  // EndUpdate raises EStringListError.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return fUpdateCount; }

  std::vector<std::string> ToVector() const;

 protected:
  // Called with true on the first BeginUpdate and false on the last EndUpdate.
  virtual void SetUpdateState(bool updating);
  // Text comparison used by IndexOf and IndexOfName: case-insensitive here, TStringList
  // follows its CaseSensitive switch.
  virtual int CompareStrings(std::string_view a, std::string_view b) const;
  // True when the list frees its objects; AddStrings refuses to share objects between two
  // such lists.
  virtual bool OwnsItemObjects() const { return false; }
  // Runs step between BeginUpdate and EndUpdate, ending the update also when step throws.
  void Updating(const std::function<void()>& step);
  // Raises EStringListError when both lists free their objects and source holds any.
  void CheckCanShareObjects(const TStrings& source) const;
  [[noreturn]] static void RaiseIndexError(int index);

 private:
  std::string JoinDelimited(char delimiter, char quote, bool strict) const;
  void SplitDelimited(const std::string& text, char delimiter, char quote, bool strict);
  bool fInsertFallback = false;  // guards the Insert / InsertObject defaults against each other
  char fDelimiter = ',';
  char fQuoteChar = '"';
  bool fStrictDelimiter = false;
  char fNameValueSeparator = '=';
  int fUpdateCount = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Sorted lists refuse Put, Insert, Exchange and Move (EStringListError "Operation not allowed on
// sorted list") and apply Duplicates on Add; unsorted lists accept every entry. Comparisons are
// AnsiCompareText-like (Unicode-aware, Cyrillic included) unless CaseSensitive, which compares
// code points. With OwnsObjects, Delete, Clear and destruction free the objects; PutObject does
// not free the object it replaces (the caller takes it back).
class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : fOwnsObjects(ownsObjects) {}
  ~TStringList() override;

  int Count() const override { return static_cast<int>(fItems.size()); }
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& text) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void InsertObject(int index, const std::string& text, TObject* object) override;
  int AddObject(const std::string& text, TObject* object) override;
  using TStrings::Add;
  // Add with the text moved in.
  int Add(std::string&& text);
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  int IndexOf(const std::string& text) const override;
  // Copies the entries with their objects and, from a TStringList, Sorted, Duplicates and
  // CaseSensitive (not OwnsObjects).
  void Assign(const TStrings& source) override;

  // Binary search of a sorted list; index is where the text is or would go (with dupAccept, the
  // first of equal entries).
  bool Find(const std::string& text, int& index) const;
  // Stable sort by CompareStrings.
  void Sort();

  bool Sorted() const { return fSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return fDuplicates; }
  void SetDuplicates(TDuplicates value) { fDuplicates = value; }
  bool CaseSensitive() const { return fCaseSensitive; }
  void SetCaseSensitive(bool value);
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool value) { fOwnsObjects = value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  int CompareStrings(std::string_view a, std::string_view b) const override;
  bool OwnsItemObjects() const override { return fOwnsObjects; }
  // Called around every change of the entries (also inside an update, where the events are
  // held back); THashedStringList drops its indexes in Changed.
  virtual void Changed();
  virtual void Changing();

 private:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };
  void CheckIndex(int index) const;
  void CheckUnsorted() const;
  int AddItem(std::string text, TObject* object);
  void FreeObjects(std::vector<Item>& items) const;
  std::vector<Item> fItems;
  bool fSorted = false;
  TDuplicates fDuplicates = TDuplicates::dupIgnore;
  bool fCaseSensitive = false;
  bool fOwnsObjects = false;
};

// A string list whose IndexOf and IndexOfName are hash look-ups, rebuilt after a change. Both
// answer the first matching entry, as the plain list does.
class THashedStringList : public TStringList {
 public:
  using TStringList::TStringList;
  int IndexOf(const std::string& text) const override;
  int IndexOfName(const std::string& name) const override;

 protected:
  void Changed() override;
  void Changing() override;

 private:
  // Entry positions by key, with the settings the index was built with.
  struct Index {
    bool valid = false;
    bool caseSensitive = false;
    char separator = '=';
    std::unordered_map<std::string, int> positions;
  };
  std::string Key(std::string_view text) const;
  // Rebuilds index when stale: keyed by whole entries, or by names (entries without one skipped).
  void Refresh(Index& index, bool byName) const;
  void Invalidate();
  mutable Index fValueIndex;
  mutable Index fNameIndex;
};
