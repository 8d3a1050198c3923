// TObjectList: a list of objects that frees them unless told otherwise.
#include "platform/rtl/ObjectList.h"

#include <algorithm>
#include <string>

#include "platform/rtl/Exceptions.h"

// Keeps plain pointers in a vector and, when it owns them, deletes them on Delete, Remove, Clear
// and destruction, while Extract hands an object back undeleted. A pointer leaves the list before
// its object is deleted, so a destructor that looks at the list does not find the dying object
// there.
TObjectList::~TObjectList() {
  Clear();
}

void TObjectList::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

TObject* TObjectList::Items(int index) const {
  CheckIndex(index, Count());
  return fItems[index];
}

int TObjectList::Add(TObject* object) {
  fItems.push_back(object);
  return Count() - 1;
}

void TObjectList::Insert(int index, TObject* object) {
  // The limit is one higher than elsewhere because an index equal to Count() is allowed and
  // appends.
  CheckIndex(index, Count() + 1);
  fItems.insert(fItems.begin() + index, object);
}

void TObjectList::Delete(int index) {
  CheckIndex(index, Count());
  TObject* object = fItems[index];
  fItems.erase(fItems.begin() + index);
  if (fOwnsObjects) delete object;
}

TObject* TObjectList::Extract(TObject* object) {
  // Compares addresses and finds the first occurrence, so an object listed twice stays in the list
  // once.
  const int index = IndexOf(object);
  if (index < 0) return nullptr;
  fItems.erase(fItems.begin() + index);
  return object;
}

int TObjectList::Remove(TObject* object) {
  const int index = IndexOf(object);
  if (index >= 0) Delete(index);
  return index;
}

int TObjectList::IndexOf(const TObject* object) const {
  const auto found = std::find(fItems.begin(), fItems.end(), object);
  return found == fItems.end() ? -1 : static_cast<int>(found - fItems.begin());
}

void TObjectList::Clear() {
  std::vector<TObject*> items;
  items.swap(fItems);
  if (fOwnsObjects) {
    for (TObject* object : items) delete object;
  }
}
