#include "registry/URunTimeFactoryEx.h"

#include <utility>
#include <vector>

// editor headers
#include "client/RuntimeDesign/CheckListMoving.h"
#include "client/RuntimeDesign/CheckListRunTime.h"
#include "client/RuntimeDesign/ListMoving.h"
#include "editors/GridControl.h"

namespace {

struct TEditorRow {
  const char* Key;
  TFieldEditorClass EditorClass;
};

// The package's editor kinds in registration order.
const std::vector<TEditorRow>& EditorTable() {
  static const std::vector<TEditorRow> table = {
      {"checklist", EditorClassOf<TCheckListEditor>("TCheckListEditor")},
      // row tabkbk
      // row kbkgroup
      // row expensefilter
      {"checklistmoving", EditorClassOf<TCheckListMovingRuntime>("TCheckListMovingRuntime")},
      {"listmoving", EditorClassOf<TListMovingRuntime>("TListMovingRuntime")},
      {"grid", EditorClassOf<TGridControlRuntime>("TGridControlRuntime")},
      // row fontedit
      // row divideredit
      // row fileupload
  };
  return table;
}

}  // namespace

void TEditorFactoryEx::fillFactoryList() {
  TCustomFieldEditorFactory::fillFactoryList();
  for (const TEditorRow& row : EditorTable()) addFactory(row.Key, row.EditorClass);
}
