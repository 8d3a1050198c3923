// The selection form of a reference look-up: a filter field, the reference's records "lstRows"
// (a check list whose checked records are the selection when several are allowed, otherwise a
// list whose selected line is) and OK / Cancel. Shown modally by the reference edit's look-up
// button.
#pragma once

#include <string>
#include <vector>

#include "host/ServerReferenceObject.h"
#include "platform/vcl/Forms.h"

class TCheckListBox;
class TCustomListBox;
class TEdit;

class TReferenceLookupForm : public TForm {
 public:
  // The records come from rows; chosen are preselected (by ID).
  TReferenceLookupForm(IReferenceRows& rows, bool multiSelect, const std::string& filter,
                       const std::vector<TRefRecord>& chosen);
  std::string ClassName() const override { return "TReferenceLookupForm"; }

  // The chosen records, in the order they were chosen.
  const std::vector<TRefRecord>& Chosen() const { return fChosen; }
  std::string Filter() const;

 private:
  void LoadRows();
  void edtFilterChange(TObject* Sender);
  void lstRowsClick(TObject* Sender);
  void lstRowsClickCheck(TObject* Sender);
  bool IsChosen(const TRefRecord& row) const;

  IReferenceRows& fRows;  // borrowed: the reference object, alive while the form is shown
  bool fMultiSelect;
  TEdit* edtFilter;
  TCustomListBox* lstRows;
  TCheckListBox* fCheckRows;       // lstRows when several records are allowed, else nullptr
  std::vector<TRefRecord> fShown;  // the records of lstRows' lines
  std::vector<TRefRecord> fChosen;
};
