/*
 * Checks the "kbkgroup" editor: how a code list becomes rows in two columns, how host parameters
 * override the listed values, and what ends up on the task element. Most tests build the editor
 * through the factory from a param element and then look the rows up by their generated names,
 * numbered from 0 in list order. Message boxes are answered by a script that has to be filled
 * before the build that raises them. The last test builds the sample files the same way.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/BudgetSession.h"
#include "host/ReferenceEdit.h"
#include "package/codes/KBKGroupFilter.h"
#include "package/codes/KbkFilterFrame.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "support/EditorHarness.h"

namespace {

std::string Param(const std::string& values, const std::string& options = "") {
  return R"(<param name="KBK" caption="Коды"><editor kind="kbkgroup" params=")" + options +
         R"("><params VALUES=")" + values + R"("/></editor></param>)";
}

class CodeGroupTest : public ::testing::Test {
 protected:
  // Host parameters are "NAME=value" strings handed over at construction, so they are applied
  // while the rows are built. The returned reference lives until the next call.
  TEditorHarness& Build(const std::string& param, const std::vector<std::string>& hostParams = {}) {
    harness = std::make_unique<TEditorHarness>(param, &session.client, hostParams);
    return *harness;
  }
  TKBKGroupFrame* Group() { return harness->Find<TKBKGroupFrame>("KBKKBKGroup"); }
  TkbkFilterFrame* Row(int i) {
    return harness->Find<TkbkFilterFrame>("KBKKBKGroup_kbkFrame_" + std::to_string(i));
  }

  // The session and the scripted dialogs are declared ahead of the harness so that both outlive
  // it.
  TBudgetSession session;
  TScriptedDialogs dialogs;
  std::unique_ptr<TEditorHarness> harness;
};

TEST_F(CodeGroupTest, TwoColumnsWithACaptionWidthEach) {
  Build(Param("KFSR,KCSR,KDT,KVR,KESR"));
  TKBKGroupFrame* group = Group();
  // Five codes over two columns round up to three rows per column, so the first column holds three
  // and the second two.
  ASSERT_EQ(group->MaxRowsInSheet(), 3);
  EXPECT_EQ(group->Height(), (27 + 4) * 3);
  // Rows step by 30, their height of 27 plus a gap of 3, starting at 3. The fourth row starts the
  // second column and goes back to 3.
  const int tops[] = {3, 33, 63, 3, 33};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(i)->Top(), tops[i]) << i;
  EXPECT_EQ(Row(0)->Left(), 5);
  // The second column begins after the left margin of 5, the width of a first-column row and a gap
  // of 10.
  EXPECT_EQ(Row(3)->Left(), Row(0)->Width() + 15);
  EXPECT_EQ(Row(4)->Left(), Row(3)->Left());

  // Every row of a column takes the widest caption of that column ("Тип дохода:" in the first).
  TCanvas& canvas = harness->form.Canvas();
  // Measured on the form's own canvas, because the expected widths depend on the font and cannot
  // be fixed numbers.
  int firstColumn = canvas.TextWidth("Тип дохода:");
  int secondColumn = std::max(canvas.TextWidth("КВР:"), canvas.TextWidth("КОСГУ:"));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Row(i)->lblCaption->Width(), i < 3 ? firstColumn : secondColumn);
    EXPECT_EQ(Row(i)->Width(), Row(i)->chk->Left() + Row(i)->chk->Width());
  }
  EXPECT_EQ(group->Width(), Row(4)->Left() + Row(4)->Width() + 5);
  EXPECT_EQ(harness->editor->WidthChars, group->Width() / harness->factory->GetCharWidth() + 3);
}

TEST_F(CodeGroupTest, RowCountsAndCaptionsAbove) {
  struct Case {
    const char* values;
    const char* options;
    int rowsPerColumn;
    int rowHeight;
  };
  // An odd count rounds up: three codes need two rows per column, the same as four. An empty list
  // gives no rows and a height of 0.
  for (const Case& c : std::initializer_list<Case>{
           {"KFSR,KCSR,KVR,KESR", "", 2, 27},
           {"KFSR", "", 1, 27},
           {"", "", 0, 27},
           {"KFSR,KCSR,KVR", "labels=top", 2, 46},
       }) {
    SCOPED_TRACE(c.values + std::string(" ") + c.options);
    Build(Param(c.values, c.options));
    EXPECT_EQ(Group()->MaxRowsInSheet(), c.rowsPerColumn);
    EXPECT_EQ(Group()->GetKBKFilterHeigth(), c.rowHeight);
    EXPECT_EQ(Group()->Height(), (c.rowHeight + 4) * c.rowsPerColumn);
  }
  // Still the last case, with captions above. The second row's top is 3 + 46 + 3 = 52.
  EXPECT_EQ(Row(0)->Height(), 46);
  EXPECT_EQ(Row(0)->edtDict->Top(), 14 + 5);
  EXPECT_EQ(Row(0)->chk->Left(), 88 + 4);
  EXPECT_EQ(Row(1)->Top(), 46 + 6);

  Build(Param(""));
  EXPECT_EQ(Group()->Width(), 233 * 2 + 10) << "no rows: the measured width";
}

TEST_F(CodeGroupTest, ItemsAndHostParameterOverrides) {
  // The listed value is read first: a leading minus turns the switch on and a bar parts several
  // codes, shown as a comma. The host then overrides, so WO_KCSR=0 undoes the minus of KCSR, and "
  // 2.4.4 " loses its blanks and dots to give 244.
  Build(Param("KFSR=-0100|0200,KCSR=-01,KVR=244"), {"WO_KCSR=0", "KVR= 2.4.4 "});
  EXPECT_EQ(Row(0)->edtDict->Text(), "0100,0200");
  EXPECT_TRUE(Row(0)->chk->Checked());
  EXPECT_FALSE(Row(1)->chk->Checked()) << "WO_KCSR other than 1 clears the item's \"-\"";
  EXPECT_EQ(Row(2)->edtDict->Text(), "244");
}

TEST_F(CodeGroupTest, ReadOnlyReachesRowsBuiltLater) {
  TForm form(nullptr);
  auto* group =
      new TKBKGroupFrame(&form, &session.client, nullptr, nullptr, TLabelOrientation::Left);
  group->SetName("G");
  group->SetParent(&form);
  // Set before any row exists, so CreateControls has to pass the state on to the rows it makes.
  // The form owns the group and frees it.
  group->SetReadOnly(true);
  group->CreateControls("KFSR,KCSR");
  for (TkbkFilterFrame* row : {group->FindChild<TkbkFilterFrame>("G_kbkFrame_0"),
                               group->FindChild<TkbkFilterFrame>("G_kbkFrame_1")}) {
    EXPECT_TRUE(row->edtDict->ReadOnly());
    EXPECT_FALSE(row->chk->Enabled());
  }
  group->SetReadOnly(false);
  EXPECT_TRUE(group->FindChild<TkbkFilterFrame>("G_kbkFrame_1")->chk->Enabled());
}

TEST_F(CodeGroupTest, RowInitFailureIsShownThenAbortsSilently) {
  // The answer must be queued first, as the box opens inside the build. The empty item between the
  // two commas yields a row with an empty code name.
  dialogs.AnswerMessageBox(IDOK);
  EXPECT_THROW(Build(Param("KFSR,,KCSR")), EAbort);
  ASSERT_EQ(dialogs.Log().size(), 1u);
  EXPECT_NE(dialogs.Log()[0].find("TkbkFilterFrame.init: code name ''"), std::string::npos)
      << dialogs.Log()[0];
}

// Code names are only refused where the task or the profile could not carry them.
TEST_F(CodeGroupTest, CodeNamesMustBeXmlNames) {
  struct Case {
    const char* values;
    bool accepted;
  };
  // A digit may not come first and a blank may not occur. A colon is refused too, although plain
  // XML names allow it, while an underscore, inner dots and dashes, and Cyrillic letters pass.
  for (const Case& c : std::initializer_list<Case>{
           {"KD-1=5,K.D,_K,КФСР", true},
           {"1KFSR", false},
           {"KFSR X=1", false},
           {"K:D", false},
       }) {
    SCOPED_TRACE(c.values);
    if (c.accepted) {
      Build(Param(c.values));
      // The dash belongs to the name here; only a minus after the equals sign turns the switch on.
      EXPECT_EQ(harness->Task()->getAttribute("KD-1"), Variant("5"));
    } else {
      dialogs.AnswerMessageBox(IDOK);
      EXPECT_THROW(Build(Param(c.values)), EAbort);
    }
  }
}

TEST_F(CodeGroupTest, EditorWithoutCodeListNamesTheParameter) {
  // Caught by hand so that the whole message is compared, not just a part of it.
  try {
    Build(R"(<param name="KBK"><editor kind="kbkgroup"/></param>)");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "kbkgroup parameter KBK: no \"params\" element with the code list (VALUES)");
  }
}

TEST_F(CodeGroupTest, EditorWritesRowsOntoTheTaskElement) {
  Build(Param("KFSR=0100,KVR=-244"));
  // Read-only locks the fields but not the output: the task is still written in full.
  harness->editor->SetReadOnly(true);
  EXPECT_TRUE(Row(1)->edtDict->ReadOnly());
  IXMLDOMElementPtr task = harness->Task();
  EXPECT_EQ(task->xml(), R"(<task KFSR="0100" KVR="244" WO_KVR="1"/>)");
}

}  // namespace

namespace {

// The samples build through the factory: their params are read as the host reads them.
TEST(KbkGroupSamples, BuildAndWriteTheirTasks) {
  TBudgetSession session;
  for (const char* file : {"kbkgroup.xml", "kbkgroup_top.xml"}) {
    SCOPED_TRACE(file);
    // The file name is joined straight onto the macro, so the directory must end in a separator.
    std::ifstream in(std::string(REPFORM_SAMPLES_DIR) + file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IXMLDOMElementPtr param = std::dynamic_pointer_cast<IXMLDOMElement>(
        LoadXmlElement(text, file)->getElementsByTagName("param")->item(0));
    // Only the first param element of each sample is built. The host's "01.02" replaces the
    // sample's own value and loses its dot on the way to the task.
    TEditorHarness harness(param->xml(), &session.client, {"KFSR=01.02", "WO_KVR=1"});
    IXMLDOMElementPtr task = harness.Task();
    EXPECT_EQ(task->getAttribute("KFSR"), Variant("0102"));
    EXPECT_EQ(task->getAttribute("WO_KVR"), Variant("1"));
  }
}

}  // namespace
