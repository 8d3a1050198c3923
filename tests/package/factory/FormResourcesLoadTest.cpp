// Every form resource of the package: loaded into a bare root, so that a class, property, value
// or reference that nothing knows fails here rather than in a user's session; and built by the
// package's own frames, each of which leaves no handler of its resources unpublished.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/BudgetSession.h"
#include "platform/vcl/FormLoader.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/FormTree.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "support/EditorHarness.h"

namespace {

// A resource, a parameter whose editor builds a frame of it, and that frame's class.
struct TFrameCase {
  // The resource name is compared with FormResourceNames(), so it must be spelled exactly as
  // there; frameClass is compared with ClassName() in the same way.
  const char* resource;
  const char* param;
  const char* frameClass;
};

// Two rows may share a parameter when one editor builds nested frames: the grid description covers
// both GridControlRuntime and fr_List, and the expense filter covers both ExpenseFilter and
// RefEditEx. For kbkgroup the VALUES list decides the frame: two codes are expected to give
// TKBKGroupFrame, a single one TkbkFilterFrame.
const TFrameCase kFrames[] = {
    {"CheckListMovingRuntime",
     R"(<param name="P" caption="Поля"><editor kind="checklistmoving">
          <params VALUES="1=Первая,2=Вторая"/></editor></param>)",
     "TframCheckListMoving"},
    {"DividerEditRuntime",
     R"(<param name="UNITS" caption="Единицы"><editor kind="divideredit"/></param>)",
     "TfrmDividerEdit"},
    {"ExpenseFilter",
     R"(<param name="EXP" caption="Расходы"><editor kind="expensefilter">
          <params VALUES="ALL_EXPENSE"/></editor></param>)",
     "TExpenseFilterFrame"},
    {"FileUploadRuntime",
     R"(<param name="FILES" caption="Файлы"><editor kind="fileupload"/></param>)",
     "TfrmFileUpload"},
    {"FontEditRuntime", R"(<param name="FNT" caption="Шрифт"><editor kind="fontedit"/></param>)",
     "TfrmFontEdit"},
    {"GridControlRuntime",
     R"(<param name="EVENTS" caption="Мероприятия"><editor kind="grid"><params>
          <REPFIELD FIELD_NAME="NAME" CAPTION="Наименование" FIELD_TYPE="0" MAX_LENGTH="100"/>
        </params></editor></param>)",
     "TframeGridControl"},
    {"KBKGroupFilter",
     R"(<param name="KBK" caption="Коды"><editor kind="kbkgroup">
          <params VALUES="KFSR,KCSR"/></editor></param>)",
     "TKBKGroupFrame"},
    {"KbkFilterFrame",
     R"(<param name="KBK" caption="Коды"><editor kind="kbkgroup">
          <params VALUES="KFSR"/></editor></param>)",
     "TkbkFilterFrame"},
    {"ListMovingRuntime",
     R"(<param name="P" caption="Поля"><editor kind="listmoving">
          <params VALUES="1=Первая,2=Вторая"/></editor></param>)",
     "TframeListMoving"},
    {"RefEditEx",
     R"(<param name="EXP" caption="Расходы"><editor kind="expensefilter">
          <params VALUES="ALL_EXPENSE"/></editor></param>)",
     "TEstimateRefEdit"},
    {"SheetValuesViewer",
     R"(<param name="TAB" caption="Коды"><editor kind="tabkbk" params="DISPLAY_FILTER=1">
          <params VALUES="EXPENSE:KFSR"/></editor></param>)",
     "TSheetValuesViewer"},
    {"KBKControlEx",
     R"(<param name="TAB" caption="Коды"><editor kind="tabkbk"><params VALUES="EXPENSE:KFSR"/></editor>
        </param>)",
     "TCodesTabSheet"},
    {"fr_List",
     R"(<param name="EVENTS" caption="Мероприятия"><editor kind="grid"><params>
          <REPFIELD FIELD_NAME="NAME" CAPTION="Наименование" FIELD_TYPE="0" MAX_LENGTH="100"/>
        </params></editor></param>)",
     "Tfr_List"},
};

// Every component of the owner tree below root, root included.
void Collect(TComponent* root, std::vector<TComponent*>& out) {
  // The root goes in first and each component comes before the ones it owns. The pointers are
  // borrowed, so the vector must not be used after the tree is destroyed.
  out.push_back(root);
  for (int i = 0; i < root->ComponentCount(); ++i) Collect(root->Components(i), out);
}

TEST(FormResources, EveryResourceLoadsIntoABareRoot) {
  const std::vector<std::string> names = FormResourceNames();
  // Without this check an empty resource list would let the loop below pass having tested nothing.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TFrame root(nullptr);
    try {
      // The bare TFrame publishes no handlers of the resource, so handler names are deferred
      // instead of being resolved here. FramesLeaveNoHandlerUnpublished checks them on the real
      // frames.
      LoadFormResource(root, name, THandlerBinding::Deferred);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
}

// The tree the build compiled for each resource is the one its text parses to.
TEST(FormResources, EveryCompiledTreeIsItsTextsTree) {
  for (const std::string& name : FormResourceNames()) {
    SCOPED_TRACE(name);
    // Both sides are compared in written form, so a resource text changed without its compiled
    // tree being rebuilt shows up as a difference.
    EXPECT_EQ(FindFormTree(name), WriteFormTree(*ParseFormText(FindFormResource(name), name)));
  }
}

TEST(FormResources, EveryResourceHasAFrameBuiltBelow) {
  // The set sorts the names and drops repeats, so the comparison below also needs
  // FormResourceNames() to be sorted by byte value and free of duplicates. In that order upper
  // case comes before lower case, which puts "KBKGroupFilter" before "KbkFilterFrame" and
  // "fr_List" last.
  std::set<std::string> covered;
  for (const TFrameCase& c : kFrames) covered.insert(c.resource);
  const std::vector<std::string> names = FormResourceNames();
  EXPECT_EQ(std::vector<std::string>(covered.begin(), covered.end()), names)
      << "a resource without a row in kFrames";
}

TEST(FormResources, FramesLeaveNoHandlerUnpublished) {
  // The session is declared outside the loop because each harness is handed a pointer to its
  // client and must be gone before it.
  TBudgetSession session;
  TScriptedDialogs dialogs;
  for (const TFrameCase& c : kFrames) {
    SCOPED_TRACE(c.resource);
    TEditorHarness harness(c.param, &session.client);
    std::vector<TComponent*> components;
    // Starting at the form reaches nested frames as well, which the rows for fr_List and RefEditEx
    // depend on.
    Collect(&harness.form, components);
    bool built = false;
    for (TComponent* component : components) {
      // The flag only ever turns true, so the expected class may sit anywhere in the tree.
      built = built || component->ClassName() == c.frameClass;
      // A name still pending means a resource mentions a handler that its frame never published;
      // the failure names the component and the handler.
      for (const std::string& name : component->PendingHandlers())
        ADD_FAILURE() << component->ClassName() << " " << component->Name() << ": " << name;
    }
    // Without this check a parameter that no longer builds the frame would pass, because an absent
    // frame has no pending handlers.
    EXPECT_TRUE(built) << "no " << c.frameClass << " was built";
  }
}

}  // namespace
