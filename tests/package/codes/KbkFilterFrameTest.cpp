/*
 * Checks one code row of a group: what its field accepts while typing, how its value and except
 * switch read back, and how both travel to the task and the profile. Rows are built by the
 * "kbkgroup" editor on a shown form and driven through user-level calls, so key filtering and exit
 * handling run as they would for a person. Free entry, where the row checks lengths itself, is
 * tested first; a derived fixture then switches the session to masked entry. That switch has to be
 * set before the editor is built.
 */
#include <gtest/gtest.h>

#include "host/BudgetSession.h"
#include "host/ReferenceEdit.h"
#include "package/codes/KBKGroupFilter.h"
#include "package/codes/KbkFilterFrame.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "support/EditorHarness.h"

namespace {

std::string Param(const std::string& values, const std::string& options = "") {
  return R"(<param name="KBK" caption="Коды"><editor kind="kbkgroup" params=")" + options +
         R"("><params VALUES=")" + values + R"("/></editor></param>)";
}

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// Keeps names and values in written order, so a comparison also proves the order of the
// attributes.
TAttributes AttributesOf(const IXMLDOMElementPtr& element) {
  TAttributes out;
  for (const TXmlAttribute& a : element->attributes()) out.emplace_back(a.name, a.value);
  return out;
}

// The "kbkgroup" editor of a code list, built by the factory on a shown form.
class CodeRowTest : public ::testing::Test {
 protected:
  void Build(const std::string& values, const std::vector<std::string>& hostParams = {}) {
    harness = std::make_unique<TEditorHarness>(Param(values), &session.client, hostParams);
    harness->form.Show();
  }
  TkbkFilterFrame* Row(int i) {
    return harness->Find<TkbkFilterFrame>("KBKKBKGroup_kbkFrame_" + std::to_string(i));
  }

  TBudgetSession session;
  TScriptedDialogs dialogs;
  std::unique_ptr<TEditorHarness> harness;
};

TEST_F(CodeRowTest, TypedCodesLongerThanTheMaskAreUndoneAtOnce) {
  Build("KFSR");
  TReferenceEdit* edit = Row(0)->edtDict;
  struct Case {
    const char* typed;
    const char* text;
  };
  // The length limit applies to each code on its own and leaves out dots: "01.00" fits with its
  // four digits, "01001" loses its fifth, and in "0100,02001" only the second code is cut. Letters
  // outside the allowed set and the dash are dropped as typed, and small letters become capitals.
  for (const Case& c : std::initializer_list<Case>{
           {"0100", "0100"},
           {"01001", "0100"},
           {"0100.", "0100"},
           {"01.00", "01.00"},
           {"0100,02001", "0100,0200"},
           {"0100 0200", "0100 0200"},
           {"01ж-0", "010"},
           {"a1", "A1"},
       }) {
    SCOPED_TRACE(c.typed);
    // Clears the field directly, so nothing from the previous case counts towards the length.
    edit->SetText("");
    edit->UserType(c.typed);
    EXPECT_EQ(edit->Text(), c.text);
  }
}

TEST_F(CodeRowTest, AnOverlongStartingTextIsKeptAndNotTypedOnto) {
  Build("KFSR=010011");
  TReferenceEdit* edit = Row(0)->edtDict;
  EXPECT_EQ(edit->Text(), "010011") << "set before the row knew its mask";
  // Any further key is refused because the text is already too long, yet the starting text is not
  // cut.
  edit->UserType("2");
  EXPECT_EQ(edit->Text(), "010011");
  // Undo could otherwise bring the refused "0100112" back.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "010011") << "the rejected text cannot come back";
}

TEST_F(CodeRowTest, LeavingTheFieldNormalisesFreeEntry) {
  Build("KFSR");
  TReferenceEdit* edit = Row(0)->edtDict;
  // Blanks between codes turn into one comma and the trailing comma goes, but only on leaving the
  // field; while typing they stay.
  edit->UserType("0100  0200,");
  edit->UserExit();
  EXPECT_EQ(edit->Text(), "0100,0200");
}

TEST_F(CodeRowTest, ExceptSwitchAndValues) {
  Build("KFSR=0100");
  TkbkFilterFrame* row = Row(0);
  EXPECT_EQ(row->getValue(), Variant("0100"));
  EXPECT_EQ(row->getTextValue(), "KFSR:0100");
  row->chk->UserClick();
  // The shape of the value depends on the switch: a plain string when off, a pair of text and true
  // when on. Callers must handle both.
  EXPECT_EQ(row->getValue(), Variant::Array({Variant("0100"), Variant(true)}));
  EXPECT_EQ(row->getTextValue(), "-KFSR:0100");
  EXPECT_EQ(row->getDisplayValue(), "КФСР: кроме 0100 ");
  // The editor reports no value of its own, whatever its rows hold.
  EXPECT_TRUE(harness->editor->GetValue().IsUnassigned());
}

TEST_F(CodeRowTest, LookupPutsThePickedCodesIntoTheField) {
  Build("KFSR");
  TkbkFilterFrame* row = Row(0);
  row->edtDict->UserType("0102");
  // Queued before the lookup, which opens the modal form and runs this function while it is up.
  dialogs.AnswerModalForm([](TForm& lookup) {
    auto* list = lookup.FindChild<TCheckListBox>("lstRows");
    // Matches on the start of the item, since the item's text goes on after the code. Only 0104 is
    // toggled, so 0102 can appear in the result only if the lookup opened with it ticked.
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items()[i].rfind("0104", 0) == 0) list->UserToggleCheck(i);
    return true;
  });
  row->edtDict->UserLookup();
  EXPECT_EQ(row->edtDict->Text(), "0102,0104") << "the typed code was preselected";
  EXPECT_EQ(row->getDictValue(), Variant("0102,0104"));
}

TEST_F(CodeRowTest, CodeKindsConfigureTheReference) {
  Build("KES,KADM,FSR,PURPOSEFULGRANT_CODE,PURPOSEFULGRANT,KFSR");
  struct Case {
    const char* refName;
    const char* keyField;
    const char* codeName;
    const char* caption;
    bool simpleRef;
    bool codeResult;
  };
  // Some codes look up a reference of another name: KES uses KESR, FSR uses FINSOURCE. Both
  // PURPOSEFULGRANT forms share a code name and a reference and differ in the key field, CODE or
  // ID, and so in whether the result is a code.
  const Case cases[] = {
      {"KESR", "CODE", "KES", "КОСГУ:", false, true},
      {"KADMR", "CODE", "KADM", "КВСР:", false, true},
      {"FINSOURCE", "ID", "FSR", "КВФО:", false, true},
      {"VELKPURPOSEFULGRANT", "CODE", "PURPOSEFULGRANT", "Код цели:", true, true},
      {"VELKPURPOSEFULGRANT", "ID", "PURPOSEFULGRANT", "Код цели:", true, false},
      {"KFSR", "CODE", "KFSR", "КФСР:", false, true},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    TkbkFilterFrame* row = Row(i);
    EXPECT_EQ(row->edtDict->RefName(), cases[i].refName);
    EXPECT_EQ(row->edtDict->KeyFieldName(), cases[i].keyField);
    EXPECT_EQ(row->CodeName(), cases[i].codeName);
    EXPECT_EQ(row->lblCaption->Caption(), cases[i].caption);
    EXPECT_EQ(row->SimpleRef(), cases[i].simpleRef);
    EXPECT_EQ(row->CodeResult(), cases[i].codeResult);
  }
}

TEST_F(CodeRowTest, CaptionsFallBackToTheTableWithoutHostCaptions) {
  // Must precede the build, because the captions are chosen while the rows are made. An unknown
  // code then ends up with an empty caption.
  session.env.BudgetDM = nullptr;
  Build("KES,KADM,PURPOSEFULGRANT_CODE,KNOWNOT");
  EXPECT_EQ(Row(0)->lblCaption->Caption(), "КОСГУ:");
  EXPECT_EQ(Row(1)->lblCaption->Caption(), "КВСР:");
  EXPECT_EQ(Row(2)->lblCaption->Caption(), "Код цели");
  EXPECT_EQ(Row(3)->lblCaption->Caption(), "");
}

TEST_F(CodeRowTest, TaskAttributesByRowKind) {
  // Blanks around a value are trimmed, but one behind the minus is not, hence " 0100" for KFSR.
  // WO_ follows its own code and is written only when the switch is on.
  Build("FSR= 1 ,KFSR=- 0100,PURPOSEFULGRANT_CODE=-21-50820-00000-00000,PURPOSEFULGRANT,KVR");
  // This row returns the record's ID, not its code, so it is filled by selecting a record rather
  // than by text.
  Row(3)->SetValueEx("1");  // selects the record with ID 1
  EXPECT_EQ(AttributesOf(harness->Task()),
            (TAttributes{{"FSR", "1"},
                         {"KFSR", " 0100"},
                         {"WO_KFSR", "1"},
                         {"PURPOSEFULGRANT_CODE", "21-50820-00000-00000"},
                         {"WO_PURPOSEFULGRANT_CODE", "1"},
                         {"PURPOSEFULGRANT", "1"},
                         {"KVR", ""}}));
}

TEST_F(CodeRowTest, ProfileRoundTrip) {
  Build("KFSR=-0100,KVR,PURPOSEFULGRANT_CODE=21-50820-00000-00000");
  IXMLDOMElementPtr profile = harness->Profile();
  IXMLDOMElementPtr field =
      std::dynamic_pointer_cast<IXMLDOMElement>(profile->getElementsByTagName("field")->item(0));
  ASSERT_TRUE(field);
  EXPECT_EQ(VarToStr(field->getAttribute("name")), "KBK");
  std::vector<std::pair<std::string, TAttributes>> children;
  for (int i = 0; i < field->childNodes()->length(); ++i) {
    auto child = std::dynamic_pointer_cast<IXMLDOMElement>(field->childNodes()->item(i));
    children.emplace_back(child->tagName(), AttributesOf(child));
  }
  // Unlike the task, the profile writes the switch even when off, and marks an empty field with
  // EMPTY_RP_VALUE so that loading can tell an emptied row from one that was never saved. The
  // _CODE ending is dropped from the names.
  EXPECT_EQ(children,
            (std::vector<std::pair<std::string, TAttributes>>{
                {"field_KFSR", {{"name", "KFSR"}, {"value", "0100"}}},
                {"field_WO_KFSR", {{"name", "WO_KFSR"}, {"value", "1"}}},
                {"field_KVR", {{"name", "KVR"}, {"value", "EMPTY_RP_VALUE"}}},
                {"field_WO_KVR", {{"name", "WO_KVR"}, {"value", "0"}}},
                {"field_PURPOSEFULGRANT",
                 {{"name", "PURPOSEFULGRANT"}, {"value", "21-50820-00000-00000"}}},
                {"field_WO_PURPOSEFULGRANT", {{"name", "WO_PURPOSEFULGRANT"}, {"value", "0"}}},
            }));

  // Every value is set to the opposite of what was saved, so a load that skipped a row would show.
  Row(0)->edtDict->SetText("");
  Row(0)->chk->SetChecked(false);
  Row(1)->edtDict->SetText("244");
  Row(1)->chk->SetChecked(true);
  harness->LoadProfile(profile);
  EXPECT_EQ(Row(0)->edtDict->Text(), "0100");
  EXPECT_TRUE(Row(0)->chk->Checked());
  EXPECT_EQ(Row(1)->edtDict->Text(), "") << "EMPTY_RP_VALUE empties the field";
  EXPECT_FALSE(Row(1)->chk->Checked()) << "\"0\" clears the switch";

  Row(1)->edtDict->SetText("244");
  harness->LoadProfile(LoadXmlElement("<profile><field name='KBK'/></profile>", "profile"));
  EXPECT_EQ(Row(1)->edtDict->Text(), "244") << "a profile without the row leaves it";
}

TEST_F(CodeRowTest, PrefixReachesOnlyTheTask) {
  TForm form(nullptr);
  form.Show();
  auto build = [&](const std::string& prefix, const std::string& name) {
    auto* group =
        new TKBKGroupFrame(&form, &session.client, nullptr, nullptr, TLabelOrientation::Left);
    group->SetName(name);
    group->SetParent(&form);
    // The prefix is set before CreateControls, as the rows are built there.
    group->SetPrefix(prefix);
    group->CreateControls("KFSR=0100");
    return group;
  };
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr task = document->createElement("task");
  IXMLDOMElementPtr profile = document->createElement("field");
  // The list is built left to right, so the plain group writes first.
  for (TKBKGroupFrame* group : {build("", "Plain"), build("E_", "Expense")}) {
    group->FillTaskElem(task);
    group->fillProfileElem(profile);
  }
  EXPECT_EQ(AttributesOf(task), (TAttributes{{"KFSR", "0100"}, {"E_KFSR", "0100"}}));
  // Both groups write the same tag, because the profile knows no prefix.
  EXPECT_EQ(profile->getElementsByTagName("field_KFSR")->length(), 2);
}

class MaskedCodeRowTest : public CodeRowTest {
 protected:
  // Runs before each test body, so Build already sees the masked mode.
  MaskedCodeRowTest() { session.env.KbkRefMode = true; }
};

TEST_F(MaskedCodeRowTest, TheMaskShapesTypingAndLeavingRaisesNothing) {
  Build("KFSR=01.02,KCSR=0100|0200");
  TReferenceEdit* edit = Row(0)->edtDict;
  // The leading sign forces capitals, each 0 is a required digit, the second field leaves the dot
  // out of Text, and the last names the blank character. EditText therefore shows "01.02" where
  // Text holds "0102".
  EXPECT_EQ(edit->EditMask(), ">00.00;0;_");
  EXPECT_EQ(edit->EditText(), "01.02");
  EXPECT_EQ(Row(1)->edtDict->EditMask(), "") << "several codes take no mask";
  edit->SetText("");
  // The comma and the letter fit no place in the mask and are skipped, so 9 lands in the third
  // place and the fourth stays blank.
  edit->UserType("01,x9");
  EXPECT_EQ(edit->EditText(), "01.9_");
  EXPECT_NO_THROW(edit->UserExit()) << "a half-filled mask raises no validation error";
  edit->SetText("");
  // The mask has four places, so the fifth digit has nowhere to go.
  edit->UserType("01001");
  EXPECT_EQ(edit->Text(), "0100");
  // The task receives the text without the mask's dot.
  EXPECT_EQ(harness->Task()->getAttribute("KFSR"), Variant("0100"));
}

}  // namespace
