// The reference filter frames, built as the host builds them: an "expensefilter" editor of the
// factory over a real application server, driven through look-ups, clicks, the host's
// parameter list and profiles.
#include <gtest/gtest.h>

#include "host/BudgetSession.h"
#include "host/ReferenceEdit.h"
#include "package/codes/ExpenseFilter.h"
#include "package/codes/RefEditEx.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"
#include "support/EditorHarness.h"

namespace {

const char* const kDownsCaption = "Учитывать подведомственные бланки расходов";

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// The pairs come out in the order in which the element lists its attributes, so comparing them
// with a written list checks that order as well as names and values.
TAttributes AttributesOf(const IXMLDOMElementPtr& element) {
  TAttributes out;
  for (const TXmlAttribute& a : element->attributes()) out.emplace_back(a.name, a.value);
  return out;
}

// The profile's field element as (tag, value) pairs of its children.
TAttributes ProfileEntries(const IXMLDOMElementPtr& profile) {
  // The first field element is enough because Build describes a single parameter, EXP.
  auto field =
      std::dynamic_pointer_cast<IXMLDOMElement>(profile->getElementsByTagName("field")->item(0));
  TAttributes out;
  for (int i = 0; i < field->childNodes()->length(); ++i) {
    // A text or comment child would make this cast null and the next line would dereference it, so
    // the helper fits fields that hold nothing but elements.
    auto child = std::dynamic_pointer_cast<IXMLDOMElement>(field->childNodes()->item(i));
    out.emplace_back(child->tagName(), VarToStr(child->getAttribute("value")));
  }
  return out;
}

// Fixture for the frames of one "expensefilter" editor. A test calls Build with the VALUES list,
// then fetches frames by kind and acts on them as a user would, while scripted dialogs stand in
// for the modal look-up.
class RefEditFrameTest : public ::testing::Test {
 protected:
  // The values text is pasted into an XML attribute as it stands, so it must hold no double quote,
  // ampersand or other markup. A second call replaces the harness, and frame pointers fetched
  // before it must not be used afterwards.
  void Build(const std::string& values, const std::vector<std::string>& hostParams = {}) {
    harness = std::make_unique<TEditorHarness>(
        R"(<param name="EXP" caption="Расходы"><editor kind="expensefilter"><params VALUES=")" +
            values + R"("/></editor></param>)",
        &session.client, hostParams);
    harness->form.Show();
  }
  TRefEditEx* Frame(const std::string& kind) {
    return harness->Find<TRefEditEx>("REFEDIT_" + kind);
  }
  // The cast gives the type that has the second box, fCheckDowns, which the general frame type
  // does not offer to the tests.
  TEstimateRefEdit* Estimate() { return dynamic_cast<TEstimateRefEdit*>(Frame("ESTIMATE")); }
  // Answers the next look-up by ticking the lines whose code is listed.
  void AnswerLookup(std::vector<std::string> codes) {
    // The codes are captured by copy because the answer runs later, when the look-up opens, and by
    // then this function's parameter is gone. It therefore has to be queued before UserLookup is
    // called.
    dialogs.AnswerModalForm([codes](TForm& lookup) {
      // A line matches when it starts with the code and a blank, so "011" picks "011 ..." but not
      // "0110 ...". The tick is toggled rather than set, so a line that is already ticked, or a
      // code listed twice, would end up unticked.
      auto* list = lookup.FindChild<TCheckListBox>("lstRows");
      for (int i = 0; i < list->Count(); ++i)
        for (const std::string& code : codes)
          if (list->Items()[i].rfind(code + " ", 0) == 0) list->UserToggleCheck(i);
      return true;
    });
  }

  // The session is declared before the harness so that it is destroyed after it: the editor inside
  // the harness works through the address of session.client.
  TBudgetSession session;
  TScriptedDialogs dialogs;
  std::unique_ptr<TEditorHarness> harness;
};

TEST_F(RefEditFrameTest, KindsFixReferenceAndCaption) {
  // The recipient frame reads the reference ORG, so its caption is set under ORG and not under
  // RECIPIENT. ESTKIND gets an empty caption to show that empty counts as none. Both are set
  // before Build, as the frames take their captions while being built.
  session.budget.SetReferenceCoordCaption("ORG", "Получатель");
  session.budget.SetReferenceCoordCaption("ESTKIND", "");
  Build("ESTIMATE,RECIPIENT,ESTKIND");
  struct Case {
    const char* kind;
    const char* refName;
    const char* refParams;
    const char* caption;
  };
  // The parameter strings are compared verbatim, including the leading blank of " MULTISELECT=1"
  // for the recipient.
  for (const Case& c : std::initializer_list<Case>{
           {"ESTIMATE", "ESTIMATE", "ESTIMATES,MULTISELECT=1,ACTUAL_FORCE=0", "Бланк расходов:"},
           {"RECIPIENT", "ORG", " MULTISELECT=1", "Получатель:"},
           {"ESTKIND", "ESTKIND", "MULTISELECT=1", "Тип бланка расходов:"},
       }) {
    SCOPED_TRACE(c.kind);
    TRefEditEx* frame = Frame(c.kind);
    EXPECT_EQ(frame->edtDict->RefName(), c.refName);
    EXPECT_EQ(frame->edtDict->KeyFieldName(), "ID");
    EXPECT_EQ(frame->edtDict->ResultFieldName(), "CAPTION");
    EXPECT_EQ(frame->edtDict->RefParams(), c.refParams);
    EXPECT_EQ(frame->lblCaption->Caption(), c.caption) << "host caption first, else built-in";
  }
}

// The WO option in the item decides whether the box is shown, and its value gives the first tick.
// A WO_ entry in the host's list overrides the tick but not the visibility. A shown box makes the
// frame 67 pixels wider, 421 against 354.
TEST_F(RefEditFrameTest, ExceptBoxFollowsOptionAndHostListAndSetsWidth) {
  struct Case {
    const char* item;
    std::vector<std::string> hostParams;
    bool visible;
    bool checked;
    int width;
  };
  // Two cases separate the two sources: "RECIPIENT:WO=1" with WO_RECIPIENT=0 shows an unticked
  // box, and plain "RECIPIENT" with WO_RECIPIENT=1 ticks a box that stays hidden. The lower-case
  // "wo=1" shows that the option's name ignores case.
  for (const Case& c : std::initializer_list<Case>{
           {"RECIPIENT", {}, false, false, 354},
           {"RECIPIENT:WO=0", {}, true, false, 421},
           {"RECIPIENT:WO=1", {}, true, true, 421},
           {"RECIPIENT:wo=1", {}, true, true, 421},
           {"RECIPIENT:WO=0", {"WO_RECIPIENT=1"}, true, true, 421},
           {"RECIPIENT:WO=1", {"WO_RECIPIENT=0"}, true, false, 421},
           {"RECIPIENT", {"WO_RECIPIENT=1"}, false, true, 354},
           {"ESTKIND", {}, false, false, 354},
       }) {
    SCOPED_TRACE(c.item);
    Build(c.item, c.hostParams);
    // The frame is fetched again for each case, since Build has just replaced the harness that
    // held the last one.
    TRefEditEx* frame = Frame(StartsWith(c.item, "ESTKIND") ? "ESTKIND" : "RECIPIENT");
    EXPECT_EQ(frame->fCheckWo->Visible(), c.visible);
    EXPECT_EQ(frame->fCheckWo->Checked(), c.checked);
    EXPECT_EQ(frame->Width(), c.width);
    // The edit keeps a fixed 75 pixels less than the frame, so 354 gives 279 and 421 gives 346.
    EXPECT_EQ(frame->edtDict->Width(), c.width - 75) << "the anchored edit follows the frame";
  }
}

TEST_F(RefEditFrameTest, EstimateFrameIsAsWideAsItsSecondBoxWhateverWo) {
  // The expected width is measured from the caption instead of written as a number, so it follows
  // the text metrics in use; 32 pixels are added to the text.
  int boxWidth = TextWidthPx(kDownsCaption) + 32;
  // WO=1 widens a recipient frame, but here both items must give the same width, because the
  // second box decides it.
  for (const char* item : {"ESTIMATE", "ESTIMATE:WO=1"}) {
    SCOPED_TRACE(item);
    Build(item, {"DOWNS=1"});
    TEstimateRefEdit* frame = Estimate();
    ASSERT_TRUE(frame->fCheckDowns);
    EXPECT_EQ(frame->fCheckDowns->Caption(), kDownsCaption);
    EXPECT_EQ(frame->fCheckDowns->Width(), boxWidth);
    EXPECT_EQ(frame->Width(), boxWidth);
    EXPECT_EQ(frame->Height(), 88) << "42 + 24 when built, + 17 x 1.3 rounded to 22";
    EXPECT_EQ(frame->fCheckDowns->Left(), 0);
    EXPECT_EQ(frame->fCheckDowns->Top(), 44);
    EXPECT_TRUE(frame->fCheckDowns->Checked()) << "DOWNS=1 of the host's list";
  }
}

TEST_F(RefEditFrameTest, DefaultTextSpellsBlanksAndCommas) {
  // A comma separates the items of VALUES and so cannot stand in a default text; there "|" is
  // written for a comma and "_" for a blank. "A_B|C" therefore becomes "A B,C".
  Build("ESTKIND:DEF=A_B|C,RECIPIENT:DEF=МБДОУ_«Детский_сад_№_1_«Солнышко»»");
  EXPECT_EQ(Frame("ESTKIND")->getText(), "A B,C");
  EXPECT_EQ(Frame("ESTKIND")->getRef(), "") << "no record of that caption";
  EXPECT_EQ(Frame("RECIPIENT")->getRef(), "5") << "the text was looked up";
}

TEST_F(RefEditFrameTest, HostListPreselectsAndLocksByName) {
  // The host's list names frames by kind and carries keys, not texts. The keys 4 and 12 are turned
  // into two captions joined by a comma and a blank, while getRef gives the keys back as "4,12".
  Build("ESTIMATE,RECIPIENT,ESTKIND",
        {"ESTIMATE=4,12", "RECIPIENT=7", "READONLY_CONTROLS=ESTIMATE,ESTKIND"});
  EXPECT_EQ(Estimate()->getText(),
            "Бланк расходов управления образования, "
            "Бланк расходов комитета по управлению муниципальным имуществом");
  EXPECT_EQ(Estimate()->getRef(), "4,12");
  EXPECT_EQ(Frame("RECIPIENT")->getRef(), "7");

  // Taking read-only off the whole editor must not free the frames named in READONLY_CONTROLS.
  // RECIPIENT is not named there, so it follows the editor's setting both ways.
  harness->editor->SetReadOnly(false);
  for (const char* kind : {"ESTIMATE", "ESTKIND"}) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(Frame(kind)->MasterReadOnly());
    EXPECT_TRUE(Frame(kind)->edtDict->ReadOnly()) << "locked for good";
    EXPECT_FALSE(Frame(kind)->fCheckWo->Enabled());
  }
  EXPECT_FALSE(Estimate()->fCheckDowns->Enabled());
  EXPECT_FALSE(Frame("RECIPIENT")->edtDict->ReadOnly());
  harness->editor->SetReadOnly(true);
  EXPECT_TRUE(Frame("RECIPIENT")->edtDict->ReadOnly());
  EXPECT_FALSE(Frame("RECIPIENT")->fCheckWo->Enabled());

  Build("ESTIMATE", {"READONLY_CONTROLS=estimate"});
  EXPECT_FALSE(Estimate()->edtDict->ReadOnly()) << "the names compare case-sensitively";
}

// The two outputs treat boxes differently. The task leaves out DOWNS while that box is unticked
// but carries WO_ESTIMATE for a hidden box; the profile writes field_downs as "0" and leaves out
// field_wo_estimate. A maintainer has to keep both forms, in this order.
TEST_F(RefEditFrameTest, EmptySelectionWritesEmptyValues) {
  Build("ESTIMATE,RECIPIENT:WO=0");
  EXPECT_EQ(AttributesOf(harness->Task()),
            (TAttributes{
                {"ESTIMATE", ""}, {"WO_ESTIMATE", "0"}, {"RECIPIENT", ""}, {"WO_RECIPIENT", "0"}}))
      << "the except attribute also for a hidden box";
  EXPECT_EQ(ProfileEntries(harness->Profile()), (TAttributes{{"field_estimate", "EMPTY_RP_VALUE"},
                                                             {"field_downs", "0"},
                                                             {"field_recipient", "EMPTY_RP_VALUE"},
                                                             {"field_wo_recipient", "0"}}))
      << "the except element only for a visible box";
}

TEST_F(RefEditFrameTest, LookupAndClicksReachTaskAndProfile) {
  Build("ESTIMATE:WO=0,RECIPIENT:WO=0");
  // The ticked lines are found by their codes, while the task carries the keys of the records:
  // 905001 and 907001 come out as "4,12", and 011 as "5".
  AnswerLookup({"905001", "907001"});
  Frame("RECIPIENT")->edtDict->UserLookup();
  Frame("RECIPIENT")->fCheckWo->UserClick();
  AnswerLookup({"011"});
  Estimate()->edtDict->UserLookup();
  Estimate()->fCheckDowns->UserClick();

  EXPECT_EQ(AttributesOf(harness->Task()), (TAttributes{{"ESTIMATE", "5"},
                                                        {"DOWNS", "1"},
                                                        {"WO_ESTIMATE", "0"},
                                                        {"RECIPIENT", "4,12"},
                                                        {"WO_RECIPIENT", "1"}}));
  IXMLDOMElementPtr profile = harness->Profile();
  EXPECT_EQ(ProfileEntries(profile),
            (TAttributes{{"field_estimate", "Бланк расходов МБДОУ «Детский сад № 1 «Солнышко»»"},
                         {"field_downs", "1"},
                         {"field_wo_estimate", "0"},
                         {"field_recipient",
                          "Управление образования администрации муниципального района, "
                          "Комитет по управлению муниципальным имуществом"},
                         {"field_wo_recipient", "1"}}));

  // A fresh editor with empty frames takes the profile, so what it writes afterwards can come from
  // nowhere else. The profile holds captions and no keys, hence writing the same task proves that
  // the captions were looked up again.
  Build("ESTIMATE:WO=0,RECIPIENT:WO=0");
  harness->LoadProfile(profile);
  EXPECT_EQ(AttributesOf(harness->Task()), (TAttributes{{"ESTIMATE", "5"},
                                                        {"DOWNS", "1"},
                                                        {"WO_ESTIMATE", "0"},
                                                        {"RECIPIENT", "4,12"},
                                                        {"WO_RECIPIENT", "1"}}))
      << "the restored texts yield their keys";
}

TEST_F(RefEditFrameTest, ProfileElementsThatAreAbsentLeaveTheControls) {
  // Both controls start with something to lose, key 4 and a ticked box, so that an emptied field
  // can be told from one that was left alone.
  Build("RECIPIENT:WO=1", {"RECIPIENT=4"});
  harness->LoadProfile(LoadXmlElement(
      R"(<profile><field name="EXP"><field_recipient value="EMPTY_RP_VALUE"/></field></profile>)",
      "profile"));
  EXPECT_EQ(Frame("RECIPIENT")->getText(), "") << "EMPTY_RP_VALUE empties the field";
  EXPECT_TRUE(Frame("RECIPIENT")->fCheckWo->Checked()) << "no except element: as initialised";
}

// This needs no fixture, form or server, as the calls fail on the frame's own state. One frame has
// no parent when initRefEdit is called; the other is written and loaded without initRefEdit having
// been called at all.
TEST(RefEditFrame, MisuseIsReportedWithTheFrame) {
  TComponent owner(nullptr);
  TStringList options;
  auto* unplaced = new TEstimateRefEdit(&owner, nullptr, &options);
  auto* uninitialised = new TRecipientRefEdit(&owner, nullptr, &options);
  IXMLDOMElementPtr task = LoadXmlElement("<task/>", "task");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"outside a form", [&] { unplaced->initRefEdit(false); },
            "reference frame TEstimateRefEdit: needs a parent inside a form"},
           {"task before init", [&] { uninitialised->fillTaskElem(task); },
            "reference frame TRecipientRefEdit written before initRefEdit"},
           {"profile before init", [&] { uninitialised->loadFromProfileElem(task); },
            "reference frame TRecipientRefEdit loaded before initRefEdit"},
       }) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // The expected text is searched for within the message, so further text around it does not
      // matter.
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
