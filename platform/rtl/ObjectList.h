// TObjectList: a list of objects that owns (frees) them unless told otherwise. Used by the
// component model and the editors for item objects that no component owns.
#pragma once

#include <vector>

#include "Object.h"

// A list of objects, owning them when OwnsObjects (the default). Bad indexes raise EListError.
class TObjectList : public TObject {
 public:
  explicit TObjectList(bool ownsObjects = true) : fOwnsObjects(ownsObjects) {}
  ~TObjectList() override;
  int Count() const { return static_cast<int>(fItems.size()); }
  TObject* Items(int index) const;
  int Add(TObject* object);
  void Insert(int index, TObject* object);
  void Delete(int index);             // frees the object when owning
  TObject* Extract(TObject* object);  // removes without freeing; nullptr when absent
  int Remove(TObject* object);        // removes and frees when owning; -1 when absent
  int IndexOf(const TObject* object) const;
  void Clear();
  bool OwnsObjects() const { return fOwnsObjects; }

 private:
  void CheckIndex(int index, int count) const;
  std::vector<TObject*> fItems;
  bool fOwnsObjects;
};
