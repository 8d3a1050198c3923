// The host's data grid: rows of a data set's records, with the cursor kept across changes.
#include "host/NDBGrid.h"

#include "host/NDataSet.h"
#include "platform/vcl/FormLoader.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// Shows a data set's records as rows without holding any copy of them. Each read moves the data
// set's own cursor to the wanted row, takes the visible fields' display texts and puts the cursor
// back, while a click or a navigation key moves it for good through SetRecNo. Without a data set
// the grid has no rows and no columns.
const bool registered = [] {
  RegisterComponentClass("TNDBGrid", [](TComponent* owner) { return new TNDBGrid(owner); });
  RegisterComponentProperties<TNDBGrid>("TNDBGrid")
      .Ref("DataSet", &TNDBGrid::SetDataSet)
      .Str("MainIndex", &TNDBGrid::SetMainIndex);
  return true;
}();

const char* AlignmentName(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taLeftJustify:
      return "left";
    case TAlignment::taRightJustify:
      return "right";
    case TAlignment::taCenter:
      return "center";
  }
  return "left";
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// Moves the data set's cursor for reading and puts it back.
class TCursorKeeper {
 public:
  explicit TCursorKeeper(TNDataSet& dataSet) : fDataSet(dataSet), fRecNo(dataSet.RecNo()) {}
  // Peek fires no OnDataChange, so listeners never notice the reading. Restoring in the destructor
  // also covers an exception thrown while a field makes its text.
  ~TCursorKeeper() { fDataSet.Peek(fRecNo); }
  TCursorKeeper(const TCursorKeeper&) = delete;
  TCursorKeeper& operator=(const TCursorKeeper&) = delete;

 private:
  TNDataSet& fDataSet;
  int fRecNo;
};

// A row's height in pixels, the title row's too.
constexpr int kRowHeight = 18;

}  // namespace

TNDBGrid::TNDBGrid(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
}

void TNDBGrid::SetDataSet(TNDataSet* dataSet) {
  if (fDataSet) RemoveFreeNotification(fDataSet);
  fDataSet = dataSet;
  if (fDataSet) FreeNotification(fDataSet);
}

std::vector<TField*> TNDBGrid::Columns() const {
  std::vector<TField*> columns;
  if (!fDataSet) return columns;
  // Column numbers count visible fields only: with fields A, B and C and B hidden, column 1 is C.
  for (int i = 0; i < fDataSet->FieldCount(); ++i)
    if (fDataSet->Fields(i)->Visible()) columns.push_back(fDataSet->Fields(i));
  return columns;
}

int TNDBGrid::ColumnWidth(const TField& field) const {
  return field.DisplayWidth() * CharWidthPx(U'0', Font().Size());
}

int TNDBGrid::RowCount() const {
  return fDataSet ? fDataSet->RecordCount() : 0;
}

std::vector<std::string> TNDBGrid::RowTexts(int row) const {
  std::vector<std::string> texts;
  // RowCount is 0 without a data set, so this check also guards the dereference of fDataSet below.
  if (row < 0 || row >= RowCount())
    throw EInvalidOperation(DisplayName() + ": no row " + std::to_string(row));
  TCursorKeeper keeper(*fDataSet);
  fDataSet->Peek(row);
  for (TField* field : Columns()) texts.push_back(field->DisplayText());
  return texts;
}

std::string TNDBGrid::Cell(int row, int column) const {
  const std::vector<std::string> texts = RowTexts(row);
  if (column < 0 || column >= static_cast<int>(texts.size()))
    throw EInvalidOperation(DisplayName() + ": no column " + std::to_string(column));
  return texts[static_cast<size_t>(column)];
}

void TNDBGrid::UserSelectRow(int row) {
  CheckUserAction("select a row");
  // The click is carried out before the row is checked, so a wrong row raises only afterwards.
  UserClick();
  if (row < 0 || row >= RowCount())
    throw EInvalidOperation(DisplayName() + ": no row " + std::to_string(row));
  fDataSet->SetRecNo(row);
}

void TNDBGrid::KeyDown(uint16_t& key, TShiftState) {
  if (!fDataSet) return;
  // The page is the rows that fit less the title row: a client height of 200 gives 200 / 18 - 1 =
  // 10.
  const int row =
      NavigatedIndex(key, fDataSet->RecNo(), RowCount(), ClientHeight() / kRowHeight - 1);
  // SetRecNo fires OnDataChange even for the current record, so a key that moves nothing must not
  // call it.
  if (row != fDataSet->RecNo()) fDataSet->SetRecNo(row);
}

void TNDBGrid::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  std::vector<std::string> titles, widths, alignments;
  for (TField* field : Columns()) {
    titles.push_back(field->DisplayLabel());
    widths.push_back(std::to_string(ColumnWidth(*field)));
    alignments.push_back(AlignmentName(field->Alignment()));
  }
  std::vector<TItemState> items;
  for (int row = 0; row < RowCount(); ++row) {
    TItemState item;
    item.text = Join(RowTexts(row), "\t");
    // RowTexts has put the cursor back by now, so RecNo is the current record again and not the
    // row just read.
    item.selected = row == fDataSet->RecNo();
    items.push_back(item);
  }
  out.items = std::move(items);
  out.itemIndex = fDataSet ? fDataSet->RecNo() : -1;
  out.extra.emplace_back("columns", Join(titles, "\t"));
  out.extra.emplace_back("columnWidths", Join(widths, ","));
  out.extra.emplace_back("alignments", Join(alignments, ","));
}

void TNDBGrid::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // The data set is borrowed: forgetting it here keeps later calls from following a dangling
  // pointer.
  if (operation == TOperation::opRemove && component == fDataSet) fDataSet = nullptr;
}
