// The host's data grid: shows the records of a data set (host/NDataSet.h) as rows and its
// visible fields as columns, each cell the field's display text. The list frame (host/fr_List.h)
// holds one; the demo host sees the grid's columns and rows in the component tree.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TNDataSet;
class TField;

class TNDBGrid : public TWinControl {
 public:
  explicit TNDBGrid(TComponent* owner);
  std::string ClassName() const override { return "TNDBGrid"; }

  TNDataSet* DataSet() const { return fDataSet; }
  void SetDataSet(TNDataSet* dataSet);
  // The fields whose order the grid is keyed by ("NAME;CODE").
  const std::string& MainIndex() const { return fMainIndex; }
  void SetMainIndex(const std::string& fields) { fMainIndex = fields; }

  // The visible fields of the data set, in its order.
  std::vector<TField*> Columns() const;
  // Pixels of a column: its display width in characters of the grid's font.
  int ColumnWidth(const TField& field) const;
  int RowCount() const;
  // The display text of a cell; the data set's current record is kept.
  std::string Cell(int row, int column) const;
  std::vector<std::string> RowTexts(int row) const;

  // The user clicks a row: it becomes the data set's current record.
  void UserSelectRow(int row);

  // items: one per row, its cells joined by a tab, the current row selected; itemIndex: the
  // current row; extra: "columns" (titles joined by a tab), "columnWidths" (pixels, comma
  // separated), "alignments" (left, right or center per column, comma separated).
  void DescribeState(TComponentState& out) const override;

 protected:
  // Up, Down, Home, End, Page Up and Page Down make another row the current record; a page is
  // the rows that show under the title row.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TNDataSet* fDataSet = nullptr;  // borrowed, cleared by free notification
  std::string fMainIndex;
};
