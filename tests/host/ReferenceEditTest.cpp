/*
 * Tests budget-code entry from the bottom up: first the functions that turn code masks into edit
 * masks and filter typed text, then the masks and captions loaded from the server, and last the
 * reference edit that uses a server session. The control keeps two views of one selection, the
 * record keys and the text shown, and the tests change one and read the other. Lookups run through
 * scripted dialogs. Several tests end by counting the session's objects, which must be back at
 * zero.
 */
#include <gtest/gtest.h>

#include "host/BudgetCodeValues.h"
#include "host/BudgetSession.h"
#include "host/CodeMasks.h"
#include "host/NError.h"
#include "host/ReferenceEdit.h"
#include "host/TextUtils.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/FormLoader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogs.h"

namespace {

TEST(CodeMasks, LengthsAndEditMasks) {
  struct Case {
    const char* mask;
    int length;
    const char* editMask;
  };
  // The length counts code characters without the dots: 2 + 1 + 2 + 5 = 10 for the second mask. In
  // the edit mask 9 becomes 0 and X becomes A. The 0 in the tail keeps the dots out of the edited
  // text.
  for (const Case& c : std::initializer_list<Case>{
           {"99.99", 4, ">00.00;0;_"},
           {"99.9.XX.99999", 10, ">00.0.AA.00000;0;_"},
           {"9", 1, ">0;0;_"},
           {"", 0, ""},
       }) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(GetMaskLength(c.mask), c.length);
    EXPECT_EQ(GetCodeMaskValue(c.mask, 1, false), c.editMask);
  }
  // The number is the group to start from, counted from 1: starting at 2 leaves out the leading
  // 99. With true the tail has 1, so the dots belong to the text. A start beyond the last group
  // gives an empty mask.
  EXPECT_EQ(GetCodeMaskValue("99.9.XX", 2, true), ">0.AA;1;_");
  EXPECT_EQ(GetCodeMaskValue("99.99", 3, false), "");
  EXPECT_EQ(DeleteDots("01.02.3"), "01023");
}

TEST(CodeMasks, MalformedMaskNamesTheCharacter) {
  try {
    GetCodeMaskValue("99-99", 1, false);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "code mask '99-99': character 3 is not 9, X or '.'");
  }
  EXPECT_THROW(GetCodeMaskValue("99", 0, false), EConvertError);
}

TEST(BudgetCodeValues, MaskOnlyForOneCodeInMaskedMode) {
  struct Case {
    bool masked;
    const char* text;
    const char* mask;
    const char* values;
  };
  // A mask fits a single code, so a list with a comma is left unmasked and unchanged. Where the
  // mask applies, the dots are taken out of the value, since the mask supplies them itself: 01.02
  // becomes 0102.
  for (const Case& c : std::initializer_list<Case>{
           {true, "01.02", ">00.00;0;_", "0102"},
           {true, "", ">00.00;0;_", ""},
           {true, "0100,0200", "", "0100,0200"},
           {false, "01.02", "", "01.02"},
       }) {
    SCOPED_TRACE(c.text);
    TBudgetCodeValues values(nullptr);
    values.MaskedMode = c.masked;
    values.setValues(c.text, ">00.00;0;_");
    EXPECT_EQ(values.getCodeMask(), c.mask);
    EXPECT_EQ(values.getCodeValues(), c.values);
  }
}

TEST(BudgetCodeKeys, FiltersByMode) {
  TMaskEdit masked(nullptr);
  masked.SetEditMask(">00.00;0;_");
  TMaskEdit free(nullptr);
  struct Case {
    char32_t key;
    char32_t freeResult;
    char32_t maskedResult;
  };
  // A result of 0 swallows the key. Commas and blanks are needed to list several codes in free
  // entry, but a masked field holds one code and drops them. Latin letters are turned to upper
  // case, and Backspace must pass or nothing could be erased.
  for (const Case& c : std::initializer_list<Case>{
           {U'5', U'5', U'5'},
           {U'e', U'E', U'E'},
           {U'.', U'.', U'.'},
           {U',', U',', 0},
           {U' ', U' ', 0},
           {U'ж', 0, 0},
           {U'-', 0, 0},
           {kBackspaceKey, kBackspaceKey, kBackspaceKey},
       }) {
    SCOPED_TRACE(static_cast<int>(c.key));
    char32_t key = c.key;
    ReportCodeControlKeyPress(&free, key, false);
    EXPECT_EQ(key, c.freeResult);
    key = c.key;
    ReportCodeControlKeyPress(&masked, key, true);
    EXPECT_EQ(key, c.maskedResult);
  }
}

TEST(BudgetCodeExit, FreeEntryIsTrimmedAndJoined) {
  TMaskEdit edit(nullptr);
  // The blanks around the codes and the empty entry between the two commas vanish; the dot inside
  // a code stays.
  edit.SetText(" 0100 ,, 02.00 ");
  ReportCodeControlExit(&edit, false);
  EXPECT_EQ(edit.Text(), "0100,02.00");
}

TEST(BudgetDM, LoadsMasksAndCaptionsFromTheServer) {
  TBudgetSession session;
  EXPECT_EQ(session.budget.GetCodeMask("KFSR"), "99.99");
  EXPECT_EQ(session.budget.GetCodeMask("VELKPURPOSEFULGRANT"), "");
  EXPECT_EQ(session.budget.GetReferenceCoordCaption("KESR"), "КОСГУ");
  EXPECT_EQ(session.budget.GetCoordCaption("FSR_ID"), "КВФО");
  EXPECT_EQ(GetCodeMaskFresh("KCSR"), "99.9.XX.99999");
}

TEST(BudgetDM, ServerErrorReachesTheCaller) {
  // Answers each request with an error document, so the load fails without a server.
  struct TFailing : IServerConnection {
    std::string Execute(const std::string&) override {
      return R"(<ERROR code="5" message="disk I/O error"/>)";
    }
  } failing;
  TClientObject client("f", "u", failing);
  TBudgetDM dm;
  // Set before the load to show that a failed one leaves the earlier masks in place.
  dm.SetCodeMask("KFSR", "99.99");
  EXPECT_THROW(dm.LoadFromServer(client), ENError);
  EXPECT_EQ(dm.GetCodeMask("KFSR"), "99.99");
}

// The session is declared before the form and so is destroyed after it, because the edit uses the
// session's client. The form owns the edit, hence the plain pointer.
class ReferenceEditTest : public ::testing::Test {
 protected:
  ReferenceEditTest() : form(nullptr) {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    edit = new TReferenceEdit(&form);
    edit->SetName("edtRef");
    edit->SetParent(&form);
    edit->SetClientObject(&session.client);
  }
  TBudgetSession session;
  TScriptedDialogs dialogs;
  TForm form;
  TReferenceEdit* edit;
};

TEST_F(ReferenceEditTest, KeysSelectRecordsAndTheTextFollows) {
  edit->SetRefName("KFSR");
  edit->SetKeyFieldName("ID");
  edit->SetResultFieldName("CODE");
  // Keys are looked up by ID and shown by CODE. 999 names no record and is dropped, and the value
  // is joined without the blanks that the text has.
  edit->SetRefValue("1, 2, 999");
  EXPECT_EQ(edit->Text(), "0100, 0102");
  EXPECT_EQ(edit->GetRefValue(), Variant("1,2"));
  edit->UserType("3");
  EXPECT_TRUE(edit->GetRefValue().IsNull()) << "a typed change drops the selection";
  edit->SetText("0102");
  // Looks the text up among the records and takes over the key of the one found, here ID 2 for
  // code 0102.
  edit->UpdateRef(true);
  EXPECT_EQ(edit->GetRefValue(), Variant("2"));
  edit->SetRefValue(Variant::Null());
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(session.objects->ObjectCount(), 0);
}

TEST_F(ReferenceEditTest, UpdateRefFindsCaptionsHoldingCommas) {
  edit->SetRefName("ORG");
  edit->SetRefValue("4,12");
  std::string captions = edit->Text();
  ASSERT_NE(captions.find(", "), std::string::npos);
  // Feeding the control's own text back must give the same keys. Captions are joined by a comma
  // and a blank, so one that contains these itself cannot be found by cutting the text there.
  edit->SetText(captions);
  edit->UpdateRef(true);
  EXPECT_EQ(edit->GetRefValue(), Variant("4,12"));
  edit->SetRefOnly(true);
  edit->SetText(captions + ", нет такого");
  edit->UpdateRef(true);
  EXPECT_EQ(edit->Text(), captions) << "RefOnly drops what names no record";
}

TEST_F(ReferenceEditTest, LookupTransfersTheCheckedRecords) {
  edit->SetRefName("KFSR");
  // Key and shown field are both CODE, so text and value differ only in the blank after the comma.
  edit->SetKeyFieldName("CODE");
  edit->SetResultFieldName("CODE");
  edit->SetRefParams("MULTISELECT=1");
  std::vector<std::string> seen;
  // The event comes for both directions; only the passage from the reference to the edit is
  // recorded, and one lookup must cause it once, for the joined text.
  edit->OnRefToEdit = [&seen](TCustomReferenceEdit*, Variant& value, bool toReference) {
    if (!toReference) seen.push_back(VarToStr(value));
  };
  dialogs.AnswerModalForm([](TForm& lookup) {
    auto* list = lookup.FindChild<TCheckListBox>("lstRows");
    // Ticks the rows whose text begins with one of the two codes; a position of 0 from rfind means
    // a match at the start.
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items()[i].rfind("0102", 0) == 0 || list->Items()[i].rfind("0104", 0) == 0)
        list->UserToggleCheck(i);
    return true;
  });
  edit->UserLookup();
  EXPECT_EQ(edit->Text(), "0102, 0104");
  EXPECT_EQ(edit->GetRefValue(), Variant("0102,0104"));
  EXPECT_EQ(seen, std::vector<std::string>{"0102, 0104"});

  dialogs.AnswerModalForm([](TForm& lookup) {
    auto* list = lookup.FindChild<TCheckListBox>("lstRows");
    int checked = 0;
    for (int i = 0; i < list->Count(); ++i) checked += list->Checked(i);
    EXPECT_EQ(checked, 2) << "the selection is preselected";
    return false;
  });
  edit->UserLookup();
  EXPECT_EQ(edit->Text(), "0102, 0104") << "Cancel changes nothing";
  EXPECT_EQ(session.objects->ObjectCount(), 0);
}

TEST_F(ReferenceEditTest, LookupRefusals) {
  edit->SetRefName("KFSR");
  // No dialog answer has been scripted yet: a read-only edit must refuse before any form is shown.
  edit->SetReadOnly(true);
  EXPECT_THROW(edit->UserLookup(), EInvalidOperation);
  edit->SetReadOnly(false);
  edit->SetRefName("NOSUCH");
  dialogs.AnswerModalForm([](TForm&) { return true; });
  EXPECT_THROW(edit->UserLookup(), ENError);
  EXPECT_EQ(session.objects->ObjectCount(), 0) << "the reference object is released on failure";
  edit->SetClientObject(nullptr);
  EXPECT_THROW(edit->SetRefValue("1"), Exception);
}

TEST(ReferenceEditResource, StandsInFormResources) {
  TFrame frame(nullptr);
  // The loader finds the class by its name in the text. Only EditMask is given, so the key field
  // must show its default, ID.
  LoadFormText(frame,
               "object f: TFrame\n  object edtDict: TReferenceEdit\n    EditMask = '>00;0;_'\n"
               "  end\nend\n",
               "test");
  auto* edit = frame.FindChild<TReferenceEdit>("edtDict");
  EXPECT_EQ(edit->EditMask(), ">00;0;_");
  EXPECT_EQ(edit->KeyFieldName(), "ID");
}

}  // namespace
