/*
 * Adds a package's field editor classes to a factory: fillFactoryList lets the base class fill its
 * list, then passes each key and class of one constant table to addFactory, in table order.
 */
#include "registry/URunTimeFactoryEx.h"

#include <utility>
#include <vector>

// The editor classes of the table.
#include "budget/ExpenseFilter.h"
#include "budget/KBKFilter.h"
#include "budget/TabSheetCodes.h"
#include "client/RuntimeDesign/CheckListMoving.h"
#include "client/RuntimeDesign/CheckListRunTime.h"
#include "client/RuntimeDesign/ListMoving.h"
#include "editors/DividerEdit.h"
#include "editors/FileUploadRunTime.h"
#include "editors/FontEdit.h"
#include "editors/GridControl.h"

namespace {

// Key is a borrowed pointer; the table's string literals live as long as the program.
struct TEditorRow {
  const char* Key;
  TFieldEditorClass EditorClass;
};

// The package's editor kinds in registration order.
const std::vector<TEditorRow>& EditorTable() {
  // Built on the first call and not at program start, then shared by later calls, so the returned
  // reference stays valid. A new kind needs a row here and its header above.
  static const std::vector<TEditorRow> table = {
      {"checklist", EditorClassOf<TCheckListEditor>("TCheckListEditor")},
      {"tabkbk", EditorClassOf<TKBKControlEx>("TKBKControlEx")},
      {"kbkgroup", EditorClassOf<TKBKGroupFilter>("TKBKGroupFilter")},
      {"expensefilter", EditorClassOf<TExpenseFilter>("TExpenseFilter")},
      {"checklistmoving", EditorClassOf<TCheckListMovingRuntime>("TCheckListMovingRuntime")},
      {"listmoving", EditorClassOf<TListMovingRuntime>("TListMovingRuntime")},
      {"grid", EditorClassOf<TGridControlRuntime>("TGridControlRuntime")},
      {"fontedit", EditorClassOf<TFontEditRuntime>("TFontEditRuntime")},
      {"divideredit", EditorClassOf<TDividerEditRuntime>("TDividerEditRuntime")},
      {"fileupload", EditorClassOf<TFileUploadRuntime>("TFileUploadRuntime")},
  };
  return table;
}

}  // namespace

void TEditorFactoryEx::fillFactoryList() {
  // Runs first, so the rows below are added after the base class's own.
  TCustomFieldEditorFactory::fillFactoryList();
  for (const TEditorRow& row : EditorTable()) addFactory(row.Key, row.EditorClass);
}
