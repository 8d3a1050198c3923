// The selection form of a reference look-up: filter, records and the chosen keys.
#include "host/ReferenceLookupForm.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Lets the user filter a reference's records and choose one, or several with check boxes. LoadRows
// fills the list for the current filter, and the click handlers carry the user's choice from the
// list lines into fChosen. fShown holds the records on display, one per list line, so a line
// number indexes both. fChosen is kept apart from the list, so a choice outlasts a change of
// filter.
std::string LineOf(const TRefRecord& row) {
  return Trim(row.CODE + "  " + row.CAPTION);
}

}  // namespace

TReferenceLookupForm::TReferenceLookupForm(IReferenceRows& rows, bool multiSelect,
                                           const std::string& filter,
                                           const std::vector<TRefRecord>& chosen)
    : TForm(nullptr), fRows(rows), fMultiSelect(multiSelect), fChosen(chosen) {
  SetName("ReferenceLookupForm");
  SetCaption(fRows.GetTitle());
  SetBounds(0, 0, 520, 400);

  auto* lblFilter = new TLabel(this);
  lblFilter->SetName("lblFilter");
  lblFilter->SetParent(this);
  lblFilter->SetBounds(8, 11, 60, 13);
  lblFilter->SetCaption("Поиск:");

  edtFilter = new TEdit(this);
  edtFilter->SetName("edtFilter");
  edtFilter->SetParent(this);
  edtFilter->SetBounds(72, 8, 440, 21);
  // Set before OnChange is attached: LoadRows needs lstRows, which does not exist yet.
  edtFilter->SetText(filter);
  edtFilter->OnChange = [this](TObject* s) { edtFilterChange(s); };

  // A null fCheckRows marks single choice; otherwise it and lstRows are the same control.
  fCheckRows = multiSelect ? new TCheckListBox(this) : nullptr;
  lstRows = fCheckRows ? static_cast<TCustomListBox*>(fCheckRows) : new TListBox(this);
  lstRows->SetName("lstRows");
  lstRows->SetParent(this);
  lstRows->SetBounds(8, 36, 504, 318);
  lstRows->OnClick = [this](TObject* s) { lstRowsClick(s); };
  if (fCheckRows) fCheckRows->OnClickCheck = [this](TObject* s) { lstRowsClickCheck(s); };

  auto* btnOk = new TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetBounds(356, 364, 75, 25);
  btnOk->SetCaption("OK");
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);

  auto* btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(437, 364, 75, 25);
  btnCancel->SetCaption("Отмена");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);

  LoadRows();
}

std::string TReferenceLookupForm::Filter() const {
  // Returned untrimmed, as typed; only the query in LoadRows trims it.
  return edtFilter->Text();
}

bool TReferenceLookupForm::IsChosen(const TRefRecord& row) const {
  // Compared by ID, because each load fetches new records.
  return std::any_of(fChosen.begin(), fChosen.end(),
                     [&row](const TRefRecord& chosen) { return chosen.ID == row.ID; });
}

void TReferenceLookupForm::LoadRows() {
  // fShown and the lines are replaced together. A chosen record that the filter hides stays in
  // fChosen.
  fShown = fRows.GetRows(Trim(edtFilter->Text()));
  lstRows->Items().Clear();
  for (const TRefRecord& row : fShown) {
    int line = lstRows->Items().Add(LineOf(row));
    if (fCheckRows)
      fCheckRows->SetChecked(line, IsChosen(row));
    else if (IsChosen(row))
      lstRows->SetItemIndex(line);
  }
}

void TReferenceLookupForm::edtFilterChange(TObject*) {
  LoadRows();
}

void TReferenceLookupForm::lstRowsClick(TObject*) {
  int line = lstRows->ItemIndex();
  // With check boxes a click on a line only highlights it; the boxes decide.
  if (fMultiSelect || line < 0) return;
  fChosen = {fShown[line]};
}

void TReferenceLookupForm::lstRowsClickCheck(TObject*) {
  // All lines are compared, since the event does not say which box changed. Records hidden by the
  // filter are not visited and stay chosen: with 1 and 5 chosen and only 5 and 7 shown, unchecking
  // 5 leaves 1.
  for (int line = 0; line < fCheckRows->Count(); ++line) {
    const TRefRecord& row = fShown[line];
    bool chosen = IsChosen(row);
    if (fCheckRows->Checked(line) && !chosen) {
      fChosen.push_back(row);
    } else if (!fCheckRows->Checked(line) && chosen) {
      fChosen.erase(std::remove_if(fChosen.begin(), fChosen.end(),
                                   [&row](const TRefRecord& c) { return c.ID == row.ID; }),
                    fChosen.end());
    }
  }
}
