// String lists as the host platform has them: TStrings (the abstract list every control's
// items are), TStringList (the stored list: sorted or not, duplicates, case sensitivity,
// associated objects, change events) and THashedStringList (hashed look-ups by text and name).
// Text, CommaText and DelimitedText are read and written exactly as the platform does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Object.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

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

  // "name=value" access; the separator is NameValueSeparator ("=").
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(const std::string& name) const;
  // An empty value deletes the entry, as the platform does.
  void SetValue(const std::string& name, const std::string& value);

  // Lines joined by CR LF, each followed by it; reading splits at CR, LF and CR LF.
  std::string Text() const;
  void SetText(const std::string& text);
  // Comma text: delimiter ',', quote '"', blanks also separate, not strict.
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

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return fUpdateCount; }

  std::vector<std::string> ToVector() const;

 protected:
  // Called with true on the first BeginUpdate and false on the last EndUpdate.
  virtual void SetUpdateState(bool updating);
  // Text comparison used by IndexOf and IndexOfName: case-insensitive here, TStringList
  // follows its CaseSensitive switch.
  virtual int CompareStrings(const std::string& a, const std::string& b) const;

 private:
  char fDelimiter = ',';
  char fQuoteChar = '"';
  bool fStrictDelimiter = false;
  char fNameValueSeparator = '=';
  int fUpdateCount = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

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
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  int IndexOf(const std::string& text) const override;

  // Binary search of a sorted list; index is where the text is or would go.
  bool Find(const std::string& text, int& index) const;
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
  int CompareStrings(const std::string& a, const std::string& b) const override;
  // Hooks for THashedStringList to keep its indexes current.
  virtual void Changed();
  virtual void Changing();

 private:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };
  void CheckIndex(int index) const;
  std::vector<Item> fItems;
  bool fSorted = false;
  TDuplicates fDuplicates = TDuplicates::dupIgnore;
  bool fCaseSensitive = false;
  bool fOwnsObjects = false;
};

// A string list whose IndexOf and IndexOfName are hash look-ups, rebuilt after a change.
class THashedStringList : public TStringList {
 public:
  int IndexOf(const std::string& text) const override;
  int IndexOfName(const std::string& name) const override;

 protected:
  void Changed() override;

 private:
  void Rehash() const;
  mutable bool fValueHashValid = false;
  mutable bool fNameHashValid = false;
  mutable std::unordered_map<std::string, int> fValueHash;
  mutable std::unordered_map<std::string, int> fNameHash;
};

// A list of objects, owning them when OwnsObjects (the default).
class TObjectList : public TObject {
 public:
  explicit TObjectList(bool ownsObjects = true) : fOwnsObjects(ownsObjects) {}
  ~TObjectList() override;
  int Count() const { return static_cast<int>(fItems.size()); }
  TObject* Items(int index) const;
  int Add(TObject* object);
  void Insert(int index, TObject* object);
  void Delete(int index);  // frees the object when owning
  TObject* Extract(TObject* object);  // removes without freeing
  int Remove(TObject* object);  // removes and frees when owning; -1 when absent
  int IndexOf(const TObject* object) const;
  void Clear();
  bool OwnsObjects() const { return fOwnsObjects; }

 private:
  std::vector<TObject*> fItems;
  bool fOwnsObjects;
};
