// The "tabkbk" editor end to end: tabs built from the load string over a real application
// server, the code lists of "ALL", the viewers and the figures of the layout, and the order in
// which the tabs reach the task and the profile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/BudgetSession.h"
#include "host/ReferenceEdit.h"
#include "package/codes/ExpenseFilter.h"
#include "package/codes/KBKControlEx.h"
#include "package/codes/KBKGroupFilter.h"
#include "package/codes/KbkFilterFrame.h"
#include "package/codes/RefEditEx.h"
#include "package/codes/SheetValuesViewer.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "support/EditorHarness.h"

namespace {

// The attributes come in the order they were written, which the tests rely on when they pick one
// by index.
std::vector<std::string> Names(const IXMLDOMElementPtr& element) {
  std::vector<std::string> out;
  for (const TXmlAttribute& a : element->attributes()) out.push_back(a.name);
  return out;
}

// Both strings are pasted into the XML unescaped, so a case must not hold quotes, ampersands or
// angle brackets. Empty options still leave a params attribute, only an empty one.
std::string Param(const std::string& values, const std::string& options = "") {
  return R"(<param name="TAB" caption="Коды"><editor kind="tabkbk" params=")" + options +
         R"("><params VALUES=")" + values + R"("/></editor></param>)";
}

// The code names of a group's rows, in order.
std::vector<std::string> Codes(TKBKGroupFrame* group) {
  std::vector<std::string> out;
  // A group also owns components that are not rows, so the cast filters them out. A row reads as
  // name, equals sign and text, with a closing minus when its switch is on: KD with 100 excepted
  // gives "KD=100-".
  for (int i = 0; i < group->ComponentCount(); ++i)
    if (auto* row = dynamic_cast<TkbkFilterFrame*>(group->Components(i)))
      out.push_back(row->CodeName() + "=" + row->edtDict->Text() +
                    (row->chk->Checked() ? "-" : ""));
  return out;
}

// The session is declared before the harness, so it is destroyed after it. The harness holds a
// pointer to the session's client, and swapping the two members would leave that pointer dangling
// during teardown.
class TabSheetCodesTest : public ::testing::Test {
 protected:
  // A second call replaces the harness, so pointers taken from an earlier build are dead
  // afterwards. When the constructor throws, the assignment never happens and the member keeps
  // what it had.
  void Build(const std::string& paramXml) {
    harness = std::make_unique<TEditorHarness>(paramXml, &session.client);
    harness->form.Show();
  }
  // Looked up by name on each call rather than stored, so it follows the latest build.
  TCodesTabSheet* Sheet() { return harness->Find<TCodesTabSheet>("TABKBKTab"); }
  // The flags stand in the fixed order income, expense, sources, whatever order the load string
  // names the tabs in.
  std::vector<bool> TabsVisible() {
    return {Sheet()->IncSheet->TabVisible(), Sheet()->ExpSheet->TabVisible(),
            Sheet()->SrcSheet->TabVisible()};
  }

  TBudgetSession session;
  std::unique_ptr<TEditorHarness> harness;
};

TEST(CodesTabSheet, AllStandsForEveryDefaultCode) {
  const char* defaults = "KESD,KD,KADMD,KDD,PURPOSEFULGRANTD,FSD";
  struct Case {
    const char* codes;
    const char* want;
  };
  // With ALL as a whole item, in any case, the defaults set both the codes and their order. A
  // listed code only lends its value to its default: "KDD=1,all,KESD=2,KESD=3,ESTIMATE" keeps KDD
  // fourth, takes the first KESD and drops ESTIMATE. Code names do match by case, so "kd=1"
  // changes nothing. Without ALL the list stands as given, trimmed, and an item with an inner
  // blank comes back quoted.
  for (const Case& c : std::initializer_list<Case>{
           {"", defaults},
           {"ALL,KD=-100", "KESD,KD=-100,KADMD,KDD,PURPOSEFULGRANTD,FSD"},
           {"KDD=1,all,KESD=2,KESD=3,ESTIMATE", "KESD=2,KD,KADMD,KDD=1,PURPOSEFULGRANTD,FSD"},
           {"ALL,kd=1,KDX=2", defaults},
           {"KD=1, KESD ", "KD=1,KESD"},
           {"KD=1 2,KESD", "\"KD=1 2\",KESD"},
           {"ALL_EXPENSE", "ALL_EXPENSE"},
       }) {
    SCOPED_TRACE(c.codes);
    EXPECT_EQ(TCodesTabSheet::getKbkAdvanced(c.codes, defaults), c.want);
  }
}

TEST_F(TabSheetCodesTest, KeysPickTabsAndTheirCodeLists) {
  Build(Param("INCOME_CODE;EXPENSE"));
  EXPECT_EQ(TabsVisible(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(
      Codes(Sheet()->IncKBK()),
      (std::vector<std::string>{"KESD=", "KD=", "KADMD=", "KDD=", "PURPOSEFULGRANTD=", "FSD="}));
  EXPECT_TRUE(harness->Find<TkbkFilterFrame>("KBKGroupFrame_IncSheet_kbkFrame_4")->SimpleRef());
  // An empty row with its switch off writes one attribute and no WO_ one, so index 4 is the fifth
  // row. The name ends in _CODE although the row was listed without it.
  EXPECT_EQ(Names(harness->Task())[4], "PURPOSEFULGRANTD_CODE") << "an INCOME_CODE item";
  TExpenseFilterFrame* expense = Sheet()->ExpControl();
  EXPECT_EQ(expense->ParamStr(), "KFSR,KCSR,KVR,KESR,KADMR,KDF,KDE,KDR,PURPOSEFULGRANT,FSR");
  EXPECT_FALSE(harness->Find<TRefEditEx>("REFEDIT_ESTIMATE")) << "no reference frames";
  // The ten default expense codes fill two columns of five.
  EXPECT_EQ(expense->ExpenseKBK()->MaxRowsInSheet(), 5);
  // A tab the load string does not name gets no group at all, so callers must expect null here.
  EXPECT_EQ(Sheet()->SrcKBK(), nullptr);
}

TEST_F(TabSheetCodesTest, TabItemsAndTheirCodes) {
  struct Case {
    const char* values;
    const char* expenseParams;
    std::vector<std::string> income;
  };
  // Only the first colon parts the key from its codes, which is why "ESTIMATE:WO=1" survives
  // whole. A semicolon starts a new tab item even inside what looks like an item's options. Keys
  // match by case: "income:KD" adds no tab, and the count of one visible tab is what proves it.
  for (const Case& c : std::initializer_list<Case>{
           {"EXPENSE_CODE:ALL_EXPENSE", "ESTIMATE,RECIPIENT,ESTKIND,KBK", {}},
           {"INCOME:ALL,KD=-100",
            nullptr,
            {"KESD=", "KD=100-", "KADMD=", "KDD=", "PURPOSEFULGRANTD=", "FSD="}},
           {"EXPENSE:ALL,KFSR=1,FSR=2",
            "KFSR=1,KCSR,KVR,KESR,KADMR,KDF,KDE,KDR,PURPOSEFULGRANT,FSR=2",
            {}},
           {"EXPENSE:ESTIMATE:WO=1;DEF=X;income:KD", "ESTIMATE:WO=1", {}},
       }) {
    SCOPED_TRACE(c.values);
    Build(Param(c.values));
    // Null means the case has no expense tab to ask, and an empty income list below likewise skips
    // that check.
    if (c.expenseParams) {
      EXPECT_EQ(Sheet()->ExpControl()->ParamStr(), c.expenseParams);
    }
    if (!c.income.empty()) {
      EXPECT_EQ(Codes(Sheet()->IncKBK()), c.income);
    }
    EXPECT_EQ(Sheet()->VisibleTabCount(), 1) << "unknown keys are skipped";
  }
  // Reads the harness left by the last case, so that case has to stay last in the table.
  EXPECT_EQ(harness->Find<TRefEditEx>("REFEDIT_ESTIMATE")->getText(), "")
      << "DEF=X was a tab item of its own";
}

TEST_F(TabSheetCodesTest, OptionsAreReadWholeAndInAnyCase) {
  struct Case {
    const char* options;
    bool viewers;
    TLabelOrientation orient;
    const char* firstAttribute;
  };
  // Option names and values match in any case but only as whole words: YESNO is not YES, TOPS is
  // not TOP, and XDISPLAY_FILTER or NOPREFIX are other names altogether. The prefix arrives in
  // upper case, so "ab" gives ABKFSR.
  for (const Case& c : std::initializer_list<Case>{
           {"display_filter=yes,labels=top,prefix=ab", true, TLabelOrientation::Top, "ABKFSR"},
           {"DISPLAY_FILTER=1,PREFIX=P_", true, TLabelOrientation::Left, "P_KFSR"},
           {"DISPLAY_FILTER=YESNO,LABELS=TOPS", false, TLabelOrientation::Left, "KFSR"},
           {"XDISPLAY_FILTER=YES,NOPREFIX=Q", false, TLabelOrientation::Left, "KFSR"},
       }) {
    SCOPED_TRACE(c.options);
    Build(Param("EXPENSE:KFSR", c.options));
    auto* editor = dynamic_cast<TKBKControlEx*>(harness->editor.get());
    EXPECT_EQ(editor->ShowFilterViewer(), c.viewers);
    EXPECT_EQ(harness->Find<TSheetValuesViewer>("ExpSheet_SheetValuesViewer") != nullptr,
              c.viewers);
    // The only row sits at index 1 because the group owns another component ahead of it.
    auto* row = dynamic_cast<TkbkFilterFrame*>(Sheet()->ExpControl()->ExpenseKBK()->Components(1));
    EXPECT_EQ(row->LabelOrientation(), c.orient);
    EXPECT_EQ(Names(harness->Task())[0], c.firstAttribute);
  }
}

TEST_F(TabSheetCodesTest, ViewersStackAndSetTheHeight) {
  Build(Param("SOURCES:KI;INCOME:KD;EXPENSE:KFSR", "DISPLAY_FILTER=YES"));
  struct Case {
    const char* name;
    int top;
    const char* caption;
  };
  // Viewers stack in the order of the load string, 23 apart, not in the order of the tabs: SOURCES
  // is named first here and so takes the top place.
  for (const Case& c : std::initializer_list<Case>{
           {"SrcSheet_SheetValuesViewer", 3, "Источники"},
           {"IncSheet_SheetValuesViewer", 26, "Доходы"},
           {"ExpSheet_SheetValuesViewer", 49, "Расходы"},
       }) {
    SCOPED_TRACE(c.name);
    auto* viewer = harness->Find<TSheetValuesViewer>(c.name);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->Parent(), Sheet()->FilterViewPanel);
    EXPECT_EQ(viewer->Top(), c.top);
    EXPECT_EQ(viewer->Left(), 1);
    EXPECT_EQ(viewer->lblCaption->Caption(), c.caption);
  }
  EXPECT_EQ(harness->Find<TSheetValuesViewer>("ExpSheet_SheetValuesViewer")->FilterParentControl(),
            Sheet()->ExpControl());
  // Contents 31 high: S = 37 + 10; 20 x 4 x 1.1 = 88.
  EXPECT_EQ(Sheet()->Height(), 88 + 47);
  // The pages take S and the viewer panel starts right below them, so the two heights add up to
  // the sheet's. The factor 4 is the three viewers plus one.
  EXPECT_EQ(Sheet()->NotePad->Height(), 47);
  EXPECT_EQ(Sheet()->FilterViewPanel->Top(), 47);
  EXPECT_EQ(Sheet()->FilterViewPanel->Height(), 88);

  // Typing has to go through the user-level call, since the point is that the change reaches the
  // viewer without any further step.
  harness->Find<TkbkFilterFrame>("KBKGroupFrame_SrcSheet_kbkFrame_0")->edtDict->UserType("1");
  EXPECT_EQ(harness->Find<TSheetValuesViewer>("SrcSheet_SheetValuesViewer")->edtValues->Text(),
            "КВИ: 1")
      << "typed codes show in their tab's viewer";
}

TEST_F(TabSheetCodesTest, HeightFollowsTheTallestContent) {
  struct Case {
    const char* options;
    const char* values;
    int height;
  };
  // Both S figures fit 1.2 times the content, whole part, plus 10: 97 gives 116 + 10 = 126, and
  // the two viewers plus one add 66, making 192.
  for (const Case& c : std::initializer_list<Case>{
           // Tallest 66 + 31 = 97: S = 116 + 10; viewers 20 x 3 x 1.1 = 66.
           {"DISPLAY_FILTER=1", "INCOME:KD;EXPENSE:ESTIMATE,KFSR", 192},
           {"", "INCOME:KD;EXPENSE:ESTIMATE,KFSR", 129},
           {"DISPLAY_FILTER=1", "NOTHING;KBK", 184},
       }) {
    SCOPED_TRACE(c.values);
    Build(Param(c.values, c.options));
    EXPECT_EQ(Sheet()->Height(), c.height);
    EXPECT_EQ(Sheet()->Width(), 485);
    // The width in characters is a whole-number division with three characters added.
    EXPECT_EQ(harness->editor->WidthChars, 485 / harness->factory->GetCharWidth() + 3);
  }
  // These checks read the last case, where neither key is known: no tab shows and the task stays
  // bare, yet the profile still gets its field element, without children.
  EXPECT_EQ(TabsVisible(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Sheet()->NotePad->Height(), 169) << "the design size when no key is known";
  EXPECT_TRUE(Names(harness->Task()).empty());
  EXPECT_EQ(harness->Profile()->xml(), R"(<profile><field name="TAB"/></profile>)");
}

TEST_F(TabSheetCodesTest, TaskAndProfileGoIncomeExpenseSources) {
  // The load string names the tabs out of order on purpose, so that the fixed order of the output
  // cannot come from it.
  Build(Param("SOURCES:KI;EXPENSE:ESTIMATE,KFSR;INCOME:KD", "PREFIX=Z"));
  // ESTIMATE writes its WO_ attribute even with the switch off, while a code row writes one only
  // when the switch is on.
  EXPECT_EQ(Names(harness->Task()),
            (std::vector<std::string>{"ZKD", "ESTIMATE", "WO_ESTIMATE", "ZKFSR", "ZKI"}))
      << "the prefix reaches only the code rows";
  harness->Find<TkbkFilterFrame>("KBKGroupFrame_SrcSheet_kbkFrame_0")->chk->UserClick();
  IXMLDOMElementPtr profile = harness->Profile();
  std::vector<std::string> tags;
  auto field =
      std::dynamic_pointer_cast<IXMLDOMElement>(profile->getElementsByTagName("field")->item(0));
  for (int i = 0; i < field->childNodes()->length(); ++i)
    tags.push_back(
        std::dynamic_pointer_cast<IXMLDOMElement>(field->childNodes()->item(i))->tagName());
  // The profile carries no prefix, and code rows store their switch whether on or off. The
  // reference frame uses lower-case tags of its own.
  EXPECT_EQ(tags,
            (std::vector<std::string>{"field_KD", "field_WO_KD", "field_estimate", "field_downs",
                                      "field_KFSR", "field_WO_KFSR", "field_KI", "field_WO_KI"}));

  // A fresh build starts with the switch off, so only the loaded profile can turn it on. The
  // profile element is a shared pointer and outlives the harness that wrote it.
  Build(Param("SOURCES:KI;EXPENSE:ESTIMATE,KFSR;INCOME:KD", "PREFIX=Z"));
  harness->LoadProfile(profile);
  EXPECT_TRUE(harness->Find<TkbkFilterFrame>("KBKGroupFrame_SrcSheet_kbkFrame_0")->chk->Checked());
}

TEST_F(TabSheetCodesTest, ReadOnlyAndValue) {
  Build(Param("INCOME:KD;EXPENSE:RECIPIENT:WO=0"));
  harness->editor->SetReadOnly(true);
  EXPECT_TRUE(
      harness->Find<TkbkFilterFrame>("KBKGroupFrame_IncSheet_kbkFrame_0")->edtDict->ReadOnly());
  EXPECT_TRUE(harness->Find<TRefEditEx>("REFEDIT_RECIPIENT")->edtDict->ReadOnly());
  harness->editor->SetReadOnly(false);
  EXPECT_FALSE(harness->Find<TRefEditEx>("REFEDIT_RECIPIENT")->edtDict->ReadOnly());
  harness->Find<TkbkFilterFrame>("KBKGroupFrame_IncSheet_kbkFrame_0")->edtDict->UserType("1");
  // The typed code is in its row, but the editor as a whole reports Null and no text. Codes leave
  // through the task and the profile instead.
  EXPECT_TRUE(harness->editor->GetValue().IsNull());
  EXPECT_EQ(harness->editor->GetText(), "");
}

TEST_F(TabSheetCodesTest, DescriptionsItCannotBuildAreRefused) {
  struct Case {
    std::string paramXml;
    const char* message;
  };
  // INCOME and INCOME_CODE are two keys for one tab, as are EXPENSE and EXPENSE_CODE, so using
  // both counts as naming the tab twice even when their code lists differ.
  for (const Case& c : std::initializer_list<Case>{
           {R"(<param name="TAB"><editor kind="tabkbk" params="DISPLAY_FILTER=1"/></param>)",
            "tabkbk parameter TAB: no \"params\" element"},
           {Param("INCOME;INCOME_CODE:KD"), "the income tab is named twice"},
           {Param("EXPENSE:ALL_EXPENSE;EXPENSE_CODE"), "the expense tab is named twice"},
       }) {
    SCOPED_TRACE(c.paramXml);
    // Only part of the message is compared, so wording around it may change.
    EXPECT_THAT([&] { Build(c.paramXml); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr(c.message)));
  }
}

}  // namespace
