// The package's editor table: registers the ten editor kinds after the host's own.
#include "package/factory/EditorFactoryEx.h"

#include <utility>
#include <vector>

// The editor classes of the table.
#include "package/codes/ExpenseFilter.h"
#include "package/codes/KBKControlEx.h"
#include "package/codes/KBKGroupFilter.h"
#include "package/divider/DividerEditRuntime.h"
#include "package/font/FontEditRuntime.h"
#include "package/grid/GridControlRuntime.h"
#include "package/lists/CheckListEditor.h"
#include "package/lists/CheckListMovingRuntime.h"
#include "package/lists/ListMovingRuntime.h"
#include "package/upload/FileUploadRuntime.h"

namespace {

// One table row: the key handed to addFactory and the editor class registered under it. Key is a
// bare pointer and nothing copies it here, so it has to outlive the table; string literals do.
struct TEditorRow {
  const char* Key;
  TFieldEditorClass EditorClass;
};

// The package's editor kinds in registration order.
const std::vector<TEditorRow>& EditorTable() {
  // Built on the first call and kept until the program ends, so repeated calls share one table and
  // nothing is set up before a factory is filled.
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
  // The inherited call comes first, so the host's kinds are in place before the rows follow in
  // table order. A new editor kind needs its header and one row above; this loop stays unchanged.
  TCustomFieldEditorFactory::fillFactoryList();
  for (const TEditorRow& row : EditorTable()) addFactory(row.Key, row.EditorClass);
}
