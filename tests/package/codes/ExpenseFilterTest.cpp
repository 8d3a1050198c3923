// The "expensefilter" editor end to end: built by the factory from a report description over a
// real application server; what its parameter string builds, where it goes, and what reaches
// the task and the profile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/BudgetSession.h"
#include "host/ReferenceEdit.h"
#include "package/codes/ExpenseFilter.h"
#include "package/codes/KBKGroupFilter.h"
#include "package/codes/KbkFilterFrame.h"
#include "package/codes/RefEditEx.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "support/EditorHarness.h"

namespace {

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// Keeps the document order, so comparing the result also checks the order in which attributes were
// written.
TAttributes AttributesOf(const IXMLDOMElementPtr& element) {
  TAttributes out;
  for (const TXmlAttribute& a : element->attributes()) out.emplace_back(a.name, a.value);
  return out;
}

std::vector<std::string> Names(const IXMLDOMElementPtr& element) {
  std::vector<std::string> out;
  for (const TXmlAttribute& a : element->attributes()) out.push_back(a.name);
  return out;
}

// Values describe what the filter builds and go to the inner params element; options go to the
// editor's own params attribute. Both are pasted in unescaped, so they must hold no quotes or
// markup characters.
std::string Param(const std::string& values, const std::string& options = "") {
  return R"(<param name="EXP" caption="Расходы"><editor kind="expensefilter" params=")" + options +
         R"("><params VALUES=")" + values + R"("/></editor></param>)";
}

// Builds a filter from its description and finds its parts by name or position. The session is
// declared before the harness so that it outlives the controls that use its client.
class ExpenseFilterTest : public ::testing::Test {
 protected:
  // May be called repeatedly in a test. The new harness is constructed before the old one is
  // released, and pointers into the old form are dead afterwards. If construction throws, the old
  // harness stays.
  void Build(const std::string& paramXml, const std::vector<std::string>& hostParams = {}) {
    harness = std::make_unique<TEditorHarness>(paramXml, &session.client, hostParams);
    harness->form.Show();
  }
  TExpenseFilterFrame* Frame() { return harness->Find<TExpenseFilterFrame>("EXPExpenseFilter"); }
  // The frame's children as "class@left,top".
  std::vector<std::string> Layout() {
    // Follows the order of creation and leaves out pnlControls, the panel that belongs to the
    // frame itself.
    std::vector<std::string> out;
    TExpenseFilterFrame* frame = Frame();
    for (int i = 0; i < frame->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(frame->Components(i));
      if (control == static_cast<TControl*>(frame->pnlControls)) continue;
      out.push_back(control->ClassName() + "@" + std::to_string(control->Left()) + "," +
                    std::to_string(control->Top()));
    }
    return out;
  }
  TKBKGroupFrame* Group() { return Frame()->ExpenseKBK(); }
  // The group is named after its rows are built, so they are found by position.
  TkbkFilterFrame* Row(int i) { return dynamic_cast<TkbkFilterFrame*>(Group()->Components(i + 1)); }

  TBudgetSession session;
  std::unique_ptr<TEditorHarness> harness;
};

TEST_F(ExpenseFilterTest, AllExpenseStacksThreeFramesAndTheTenCodes) {
  Build(Param("ALL_EXPENSE"));
  TExpenseFilterFrame* frame = Frame();
  EXPECT_EQ(frame->ParamStr(), "ESTIMATE,RECIPIENT,ESTKIND,KBK");
  // Each part starts where the one before ends: 66 for the estimate, then 42 each for the
  // recipient and the estimate kind, which puts the group at 150.
  EXPECT_EQ(Layout(), (std::vector<std::string>{"TEstimateRefEdit@1,0", "TRecipientRefEdit@1,66",
                                                "TEstKindRefEdit@1,108", "TKBKGroupFrame@0,150"}))
      << "the estimate frame counts its constructed height, 66";
  EXPECT_EQ(Group()->MaxRowsInSheet(), 5);
  EXPECT_EQ(frame->Height(), 150 + Group()->Height());
  int widest = std::max({harness->Find<TControl>("REFEDIT_ESTIMATE")->Width(),
                         harness->Find<TControl>("REFEDIT_RECIPIENT")->Width(), Group()->Width()});
  EXPECT_EQ(frame->Width(), widest);
  // The width in characters is the pixel width divided by the character width, rounded down, plus
  // 3.
  EXPECT_EQ(harness->editor->WidthChars, widest / harness->factory->GetCharWidth() + 3);
  // The filter consists of many fields and has no single value to give.
  EXPECT_TRUE(harness->editor->GetValue().IsUnassigned());
  // A reference always writes its WO_ attribute beside it here, while a code writes one only once
  // its box is ticked.
  EXPECT_EQ(Names(harness->Task()),
            (std::vector<std::string>{"ESTIMATE", "WO_ESTIMATE", "RECIPIENT", "WO_RECIPIENT",
                                      "ESTKIND", "WO_ESTKIND", "KFSR", "KCSR", "KVR", "KESR",
                                      "KADMR", "KDF", "KDE", "KDR", "PURPOSEFULGRANT", "FSR"}));
}

TEST_F(ExpenseFilterTest, ItemsAreRecognisedByTheirBeginningAndCodesComeLast) {
  struct Case {
    const char* values;
    std::vector<std::string> layout;
    std::vector<std::string> codes;
  };
  // ESTKINDS and RECIPIENTS count as the names they begin with, but lower-case "estimate" matches
  // none and becomes a code. Single codes are gathered in one group below the other frames,
  // wherever they stood; KBK instead keeps its place, so the recipient follows at 155. An empty
  // code list means that the rows are not compared.
  for (const Case& c : std::initializer_list<Case>{
           {"KFSR,ESTIMATE:WO=1,KCSR",
            {"TEstimateRefEdit@1,0", "TKBKGroupFrame@0,66"},
            {"KFSR", "KCSR"}},
           {"estimate,ESTKINDS", {"TEstKindRefEdit@1,0", "TKBKGroupFrame@0,42"}, {"estimate"}},
           {"KBK,RECIPIENTS", {"TKBKGroupFrame@0,0", "TRecipientRefEdit@1,155"}, {}},
           {"KVR=244", {"TKBKGroupFrame@0,0"}, {"KVR"}},
       }) {
    SCOPED_TRACE(c.values);
    Build(Param(c.values));
    EXPECT_EQ(Layout(), c.layout);
    std::vector<std::string> codes;
    for (int i = 0; !c.codes.empty() && i < Group()->ComponentCount(); ++i)
      if (auto* row = dynamic_cast<TkbkFilterFrame*>(Group()->Components(i)))
        codes.push_back(row->CodeName());
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(ExpenseFilterTest, ReferenceAttributesComeBeforeTheCodeRows) {
  Build(Param("KFSR=0100,ESTIMATE:WO=1,KCSR"));
  // KFSR stands first in the string but is written after the estimate. The part behind its equals
  // sign is its starting value.
  EXPECT_EQ(AttributesOf(harness->Task()),
            (TAttributes{{"ESTIMATE", ""}, {"WO_ESTIMATE", "1"}, {"KFSR", "0100"}, {"KCSR", ""}}));
}

TEST_F(ExpenseFilterTest, ReferenceOptionsAreCommaText) {
  struct Case {
    const char* item;
    bool visible;
    const char* text;
  };
  // Options follow the colon in any order. The box shows as soon as WO is given, even as 0. A
  // plain blank ends a value, so "A B" leaves only "A"; an underscore stands for a blank inside
  // one.
  for (const Case& c : std::initializer_list<Case>{
           {"RECIPIENT:WO=0;DEF=A_B", true, "A B"},
           {"RECIPIENT:DEF=A B", false, "A"},
           {"RECIPIENT:DEF=X;WO=1", true, "X"},
           {"RECIPIENT", false, ""},
       }) {
    SCOPED_TRACE(c.item);
    Build(Param(c.item));
    auto* frame = harness->Find<TRefEditEx>("REFEDIT_RECIPIENT");
    EXPECT_EQ(frame->fCheckWo->Visible(), c.visible);
    EXPECT_EQ(frame->getText(), c.text);
  }
  // The cut comes after 1000 letters, so the WO option behind the 1200 is lost and a single entry
  // remains.
  TStringList options;
  TExpenseFilterFrame::setParams("ESTIMATE:" + std::string(1200, 'a') + ";WO=1", options);
  EXPECT_EQ(options.Count(), 1) << "at most 1000 characters of the options are read";
  EXPECT_EQ(options[0].size(), 1000u);
}

TEST_F(ExpenseFilterTest, CaptionsAboveOnlyForTheUpperCaseOption) {
  // The option is searched for as a piece of the string in exact letter case: it may follow other
  // text, and TOPMOST contains it too.
  for (auto [options, orient] : std::initializer_list<std::pair<const char*, TLabelOrientation>>{
           {"LABELS=TOP", TLabelOrientation::Top},
           {"X,LABELS=TOPMOST", TLabelOrientation::Top},
           {"labels=top", TLabelOrientation::Left},
           {"", TLabelOrientation::Left}}) {
    SCOPED_TRACE(options);
    Build(Param("KFSR", options));
    EXPECT_EQ(Row(0)->LabelOrientation(), orient);
  }
}

TEST_F(ExpenseFilterTest, ReadOnlyReachesEveryChild) {
  Build(Param("ESTIMATE,RECIPIENT:WO=0,KFSR"));
  auto* frame = harness->Find<TRefEditEx>("REFEDIT_RECIPIENT");
  auto* estimate = harness->Find<TEstimateRefEdit>("REFEDIT_ESTIMATE");
  auto* row = Row(0);
  // Runs both ways, since switching read-only off must also free each child again. The check boxes
  // are disabled, while the edits become read-only.
  for (bool readOnly : {true, false}) {
    harness->editor->SetReadOnly(readOnly);
    EXPECT_EQ(frame->edtDict->ReadOnly(), readOnly);
    EXPECT_EQ(estimate->fCheckDowns->Enabled(), !readOnly) << "the subordinate-blanks box too";
    EXPECT_EQ(row->edtDict->ReadOnly(), readOnly);
    EXPECT_EQ(row->chk->Enabled(), !readOnly);
  }
}

TEST_F(ExpenseFilterTest, TypedCodesAndProfileRoundTrip) {
  Build(Param("RECIPIENT:WO=0,KFSR,KVR"));
  // One value of each sort: a typed code, a ticked box without a code, and a recipient given by
  // its caption, which is saved as key 2.
  Row(0)->edtDict->UserType("0102");
  Row(1)->chk->UserClick();
  harness->Find<TRefEditEx>("REFEDIT_RECIPIENT")
      ->SetValueEx("Совет депутатов муниципального района");
  IXMLDOMElementPtr profile = harness->Profile();
  std::vector<std::string> tags;
  auto field =
      std::dynamic_pointer_cast<IXMLDOMElement>(profile->getElementsByTagName("field")->item(0));
  EXPECT_EQ(VarToStr(field->getAttribute("name")), "EXP");
  for (int i = 0; i < field->childNodes()->length(); ++i)
    tags.push_back(
        std::dynamic_pointer_cast<IXMLDOMElement>(field->childNodes()->item(i))->tagName());
  // Tags of the reference are in lower case and those of the codes keep theirs. Unlike the task,
  // the profile stores the WO_ state of each code, ticked or not.
  EXPECT_EQ(tags, (std::vector<std::string>{"field_recipient", "field_wo_recipient", "field_KFSR",
                                            "field_WO_KFSR", "field_KVR", "field_WO_KVR"}));

  // A fresh editor, so that the values below can come only from the profile.
  Build(Param("RECIPIENT:WO=0,KFSR,KVR"));
  harness->LoadProfile(profile);
  // KFSR has no WO_ attribute because its box is not ticked. KVR is empty but still written, with
  // its ticked box.
  EXPECT_EQ(AttributesOf(harness->Task()), (TAttributes{{"RECIPIENT", "2"},
                                                        {"WO_RECIPIENT", "0"},
                                                        {"KFSR", "0102"},
                                                        {"KVR", ""},
                                                        {"WO_KVR", "1"}}));
}

TEST_F(ExpenseFilterTest, EmptyStringBuildsNothing) {
  // The params element is there and merely lists nothing, which is allowed; leaving out the
  // element is an error.
  Build(Param(""));
  EXPECT_EQ(Frame()->Width(), 0);
  EXPECT_EQ(Frame()->Height(), 0);
  EXPECT_TRUE(Frame()->pnlControls->ControlCount() == 0);
  EXPECT_TRUE(Names(harness->Task()).empty());
  EXPECT_EQ(harness->Profile()->xml(), R"(<profile><field name="EXP"/></profile>)");
}

TEST_F(ExpenseFilterTest, DescriptionsItCannotBuildAreRefused) {
  struct Case {
    std::string paramXml;
    const char* message;
  };
  // Duplicates are found by the recognised name, so ESTKINDX counts as a second ESTKIND. KBK
  // already brings the whole set of codes and tolerates neither a single code nor another KBK
  // beside it.
  for (const Case& c : std::initializer_list<Case>{
           {R"(<param name="EXP"><editor kind="expensefilter"/></param>)",
            "expensefilter parameter EXP: no \"params\" element"},
           {Param("ESTIMATE:WO=1,KFSR,ESTIMATE"), "ESTIMATE is named twice"},
           {Param("ESTKIND,ESTKINDX"), "ESTKIND is named twice"},
           {Param("KBK,KDT"), "KBK and single code entries"},
           {Param("KBK,KBK"), "KBK and single code entries"},
       }) {
    SCOPED_TRACE(c.paramXml);
    // The exception comes out of the harness constructor, and only a part of its text is compared.
    EXPECT_THAT([&] { Build(c.paramXml); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr(c.message)));
  }
}

}  // namespace
