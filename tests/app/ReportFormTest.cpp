/*
 * Builds report forms from XML text held in the test and checks their errors, layout, change list,
 * defaults, profiles and panel names. Each check takes the same path: TReportDescription::Parse
 * turns the text into a description, TReportForm builds the editors from it, and the test then
 * looks at the form's controls, at an editor found by parameter name, or at the XML of Task and
 * Profile. BuildError and PanelNames reduce a build to a message or a list of names, and TwoParams
 * writes the reports for the naming tests.
 */
#include "app/ReportForm.h"

#include <gtest/gtest.h>

#include <random>

#include "package/factory/EditorFactoryEx.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The message of building the report text named "r.xml", or "" when it builds.
std::string BuildError(const std::string& text) {
  // Parsing and building share the try, so a message from either step is returned. A text that
  // builds gives "", which fails the prefix check of the caller.
  try {
    TReportForm form(TReportDescription::Parse(text, "r.xml"), nullptr, {});
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// FIRST has a width and a default but no height, SECOND a height but neither of the others, so
// each setting can be checked against its own editor.
const char* const kTwoEdits = R"(<report name="r" caption="Отчёт">
  <param name="FIRST" caption="Первый параметр с длинной подписью" width="5" default="раз">
    <editor kind="edit"/>
  </param>
  <param name="SECOND" caption="Второй" height="2">
    <editor kind="edit"/>
  </param>
</report>)";

TEST(ReportDescription, ErrorsNameTheFileTheLineAndTheParameter) {
  struct Case {
    const char* text;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"<report name=\"r\">\n  <param name=\"A\">\n    <editor kind=\"edit\">\n  "
            "</param>\n</report>",
            "r.xml: line 4, column"},
           {"<report name=\"r\">\n  <param name=\"A\" caption=\"a\"/>\n</report>",
            "r.xml: line 2: parameter A: the <param> has no <editor> element"},
           {"<report name=\"r\">\n  <param name=\"A\"><editor/></param>\n</report>",
            "r.xml: line 2: parameter A: the editor has no kind"},
           {"<report name=\"r\">\n  <param name=\"A\"><editor kind=\"edit\"/></param>\n\n"
            "  <param name=\"B\"><editor kind=\"Edit\"/></param>\n</report>",
            "r.xml: line 4: parameter B: unknown editor kind 'Edit'"},
           {"<report name=\"r\">\n\n  <param name=\"A\" width=\"1O\"><editor "
            "kind=\"edit\"/></param>\n</report>",
            "r.xml: line 3: parameter A: width '1O' is not an integer"},
           {"<report name=\"r\">\n  <param name=\"A\"><editor kind=\"edit\"/></param>\n"
            "  <param name=\"A\"><editor kind=\"edit\"/></param>\n</report>",
            "r.xml: line 3: parameter A: a second parameter of that name"},
           {"<report name=\"r\">\n  <parm name=\"A\"/>\n</report>",
            "r.xml: line 2: unexpected element <parm>"},
           {"<report name=\"r\">\n  <param><editor kind=\"edit\"/></param>\n</report>",
            "r.xml: line 2: a <param> without a name"},
           {"<report><param name=\"A\"><editor kind=\"edit\"/></param></report>",
            "r.xml: the <report> has no name"},
           {"<form name=\"r\"/>", "r.xml: the root element is <form>, not <report>"},
           {"<report name=\"r\">\n  <param name=\"1A\"><editor kind=\"edit\"/></param>\n</report>",
            "r.xml: line 2: parameter 1A: not an XML name"},
           {"<report name=\"r\">\n  <param name=\"P\"><editor kind=\"checklist\" "
            "VALUES=\"1=a\"/></param>\n</report>",
            "r.xml: line 2: parameter P: checklist wants a <params VALUES=\"...\"/> child, not "
            "VALUES on <editor> (Invalid XML task for the CheckList control)"},
           {"<report name=\"r\">\n  <param name=\"P\"><editor kind=\"listmoving\"/></param>\n"
            "</report>",
            "r.xml: line 2: parameter P: listmoving wants a <params VALUES=\"...\"/> child "
            "(Invalid XML task for the List control)"},
           // The ordered check list keeps its own DEF_VALUE: a <default-xml> is refused, not
           // taken for a null value that unchecks every line.
           {"<report name=\"r\">\n  <param name=\"L\"><editor kind=\"checklistmoving\" "
            "DEF_VALUE=\"A\"><params VALUES=\"A=a,B=b\"/></editor>\n"
            "<default-xml><x/></default-xml></param>\n</report>",
            "r.xml: line 2: parameter L: the checklistmoving editor has no XML value, so it "
            "takes no <default-xml>"},
       }) {
    SCOPED_TRACE(c.text);
    // The second call runs only when the check fails, to show the message that came instead.
    EXPECT_EQ(BuildError(c.text).rfind(c.want, 0), 0u) << BuildError(c.text);
  }
}

TEST(ReportForm, LaysTheParametersOutTopToBottomInTheirOwnPanels) {
  TReportForm report(TReportDescription::Parse(kTwoEdits, "r.xml"), nullptr, {});
  TForm& form = report.Form();
  // Controls are found by name: the parameter's name followed by Panel, Edit or Caption.
  auto* first = form.FindChild<TPanel>("FIRSTPanel");
  auto* second = form.FindChild<TPanel>("SECONDPanel");
  auto* edit = first->FindChild<TEdit>("FIRSTEdit");
  auto* caption = first->FindChild<TLabel>("FIRSTCaption");

  EXPECT_EQ(first->Left(), TReportForm::Gap);
  EXPECT_EQ(first->Top(), TReportForm::Gap);
  // The width attribute counts characters, so 5 becomes five times the factory's character width.
  EXPECT_EQ(edit->Width(), 5 * report.Factory().GetCharWidth());
  EXPECT_EQ(edit->Top(), TCaptionedFieldEditor::CaptionLineHeight);
  // The panel holds the caption, which is wider than the five-character edit.
  EXPECT_GT(caption->Width(), edit->Width());
  // The panel takes the wider of its two controls, here the caption.
  EXPECT_EQ(first->Width(), caption->Width());
  EXPECT_EQ(first->Height(), edit->Top() + edit->Height());
  // Panels are stacked by their real heights, so a taller first editor moves the second one down.
  EXPECT_EQ(second->Top(), first->Top() + first->Height() + TReportForm::Gap);
  // The height attribute counts text lines: 2 gives two line heights plus a fixed 6.
  EXPECT_EQ(second->FindChild<TEdit>("SECONDEdit")->Height(),
            2 * report.Factory().GetLineHeight() + 6);
  EXPECT_GE(form.Height(), second->Top() + second->Height());
}

TEST(ReportForm, HearsChangesPerParameterButNotTheDefaults) {
  // The third argument holds name=value pairs that reach the editors, as the YEAR check on SECOND
  // shows.
  TReportForm report(TReportDescription::Parse(kTwoEdits, "r.xml"), nullptr, {"YEAR=2024"});
  EXPECT_EQ(report.Editor("FIRST").GetValue(), Variant("раз"));
  // FIRST already holds its default here, yet setting it left no entry in the list.
  EXPECT_TRUE(report.TakeChanges().empty());
  EXPECT_EQ(report.Editor("SECOND").Params()->Values("YEAR"), "2024");

  // Typing two characters reports two changes, one per character.
  report.Form().FindChild<TPanel>("SECONDPanel")->FindChild<TEdit>("SECONDEdit")->UserType("ab");
  report.Editor("FIRST").SetValue(Variant("два"));
  // Changes come in the order they happened, with repeats kept, and a value set from code counts
  // like a typed one. Taking the list also empties it, so the next call finds nothing.
  EXPECT_EQ(report.TakeChanges(), (std::vector<std::string>{"SECOND", "SECOND", "FIRST"}));
  EXPECT_TRUE(report.TakeChanges().empty());
  EXPECT_THROW(report.Editor("THIRD"), Exception);
}

TEST(ReportForm, SetsTheDefaultOnlyWhenOneIsGiven) {
  // An empty <default-xml/> gives no default: the font keeps its own, as without one.
  const auto task = [](const char* defaults) {
    const std::string text = std::string("<report name=\"r\"><param name=\"F\">") +
                             "<editor kind=\"fontedit\"/>" + defaults + "</param></report>";
    // Each call builds a form of its own, so no value carries over between the compared tasks.
    return TReportForm(TReportDescription::Parse(text, "r.xml"), nullptr, {}).Task()->xml();
  };
  EXPECT_EQ(task("<default-xml/>"), task(""));
  // Guards the check above: if <default-xml> were ignored altogether, that one would still hold.
  EXPECT_NE(task("<default-xml><FONT FN=\"Arial\" FSIZE=\"14\"/></default-xml>"), task(""));
}

TEST(ReportForm, ProfileRestoresTheFieldsItNames) {
  TReportForm report(TReportDescription::Parse(kTwoEdits, "r.xml"), nullptr, {});
  report.Editor("SECOND").SetValue(Variant("сохранено"));
  IXMLDOMElementPtr profile = report.Profile();
  // The profile lists both fields in the order of the description, including FIRST, which has only
  // its default.
  EXPECT_EQ(profile->xml(),
            "<profile><field name=\"FIRST\" value=\"раз\"/>"
            "<field name=\"SECOND\" value=\"сохранено\"/></profile>");

  TReportForm other(TReportDescription::Parse(kTwoEdits, "r.xml"), nullptr, {});
  other.LoadProfile(LoadXmlElement("<profile><field name=\"SECOND\" value=\"x\"/></profile>", "p"));
  // SECOND takes the profile's value, while FIRST, absent from it, keeps its default instead of
  // being cleared.
  EXPECT_EQ(other.Task()->xml(), "<task FIRST=\"раз\" SECOND=\"x\"/>");
}

// A report of two "edit" parameters with the given names, whose defaults are 1 and 2, or of two
// parameters of kind when given.
std::string TwoParams(const std::string& first, const std::string& second,
                      const std::string& kind = "") {
  const auto param = [&](const std::string& name, const char* value) {
    // The list kinds get a <params VALUES> child because checklist and listmoving refuse to build
    // without one.
    const std::string editor =
        kind.empty() ? "<editor kind=\"edit\"/>"
                     : "<editor kind=\"" + kind + "\"><params VALUES=\"A=a,B=b\"/></editor>";
    return "<param name=\"" + name + "\" default=\"" + value + "\">" + editor + "</param>";
  };
  return "<report name=\"r\">" + param(first, "1") + param(second, "2") + "</report>";
}

// Goes through the form's components by index and keeps the panels, so the expected lists depend
// on the order in which the panels were added.
std::vector<std::string> PanelNames(const TReportForm& report) {
  std::vector<std::string> names;
  for (int i = 0; i < report.Form().ComponentCount(); ++i)
    if (auto* panel = dynamic_cast<TPanel*>(report.Form().Components(i)))
      names.push_back(panel->Name());
  return names;
}

// Names are built per character, and a name another parameter took (letter case aside) gets the
// first free suffix.
TEST(ReportForm, DistinctParametersGetDistinctPanels) {
  struct Case {
    const char* first;
    const char* second;
    std::vector<std::string> panels;
  };
  // Each character that is not allowed in a name becomes one underscore, however many bytes it has
  // in UTF-8. ДАТА gives four of them; ДЕНЬ gives the same four, finds the name taken and adds _2,
  // which makes "_____2Panel".
  for (const Case& c : std::initializer_list<Case>{
           {"ДАТА", "ДЕНЬ", {"____Panel", "_____2Panel"}},
           {"A-B", "A.B", {"A_BPanel", "A_B_2Panel"}},
           {"A_B", "A-B", {"A_BPanel", "A_B_2Panel"}},
           {"code", "CODE", {"codePanel", "CODE_2Panel"}},
           {"Дата", "дата", {"____Panel", "_____2Panel"}},
           {"A_2", "A", {"A_2Panel", "APanel"}},
           {"Ё", "_", {"_Panel", "__2Panel"}},
       }) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    TReportForm report(TReportDescription::Parse(TwoParams(c.first, c.second), "r.xml"), nullptr,
                       {});
    EXPECT_EQ(PanelNames(report), c.panels);
    // Only the control names change: the editor is still found under the parameter's own name, and
    // the value 2 proves it is the second one.
    EXPECT_EQ(report.Editor(c.second).GetValue(), Variant("2"));
  }
  // A suffix a later parameter would take is skipped when a name already holds it.
  const std::string three =
      "<report name=\"r\"><param name=\"a\"><editor kind=\"edit\"/></param>"
      "<param name=\"A_2\"><editor kind=\"edit\"/></param>"
      "<param name=\"A\"><editor kind=\"edit\"/></param></report>";
  TReportForm report(TReportDescription::Parse(three, "r.xml"), nullptr, {});
  // A clashes with a, and A_2 is held by the second parameter, so the search goes on to A_3.
  EXPECT_EQ(PanelNames(report), (std::vector<std::string>{"aPanel", "A_2Panel", "A_3Panel"}));
}

TEST(ReportForm, EveryPairOfDistinctValidNamesBuilds) {
  // One array element per character, so a random index picks a whole letter and never half of a
  // UTF-8 sequence. Digits, '-' and '.' are only in rest, because an XML name cannot start with
  // them.
  const std::u32string first = U"_ABCxyzАБВЖЯабвжяЁё";
  const std::u32string rest = first + U"0123456789-._";
  // The fixed seed repeats the same pairs on each run, so a failing pair comes back.
  std::mt19937 random(20240614);
  const auto pick = [&](const std::u32string& from) {
    // Both bounds are inclusive, hence size() - 1.
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  const auto name = [&] {
    std::u32string text(1, pick(first));
    // Up to three more characters, so names have one to four; such short names make clashes
    // likely.
    const size_t length = std::uniform_int_distribution<size_t>(0, 3)(random);
    for (size_t i = 0; i < length; ++i) text += pick(rest);
    return Utf8Encode(text);
  };
  const char* const kinds[] = {"", "checklistmoving", "listmoving", "checklist"};
  for (int i = 0; i < 300; ++i) {
    const std::string a = name();
    std::string b = name();
    // Equal names would be refused as a second parameter of that name; the underscore makes them
    // differ and keeps b valid.
    if (a == b) b += "_";
    // The empty kind stands for edit, so each of the four kinds gets 75 of the 300 pairs.
    const std::string kind = kinds[i % 4];
    SCOPED_TRACE(a + " " + b + " " + kind);
    try {
      TReportForm report(TReportDescription::Parse(TwoParams(a, b, kind), "r.xml"), nullptr, {});
      const std::vector<std::string> panels = PanelNames(report);
      // An ASSERT, since the next line indexes both panels.
      ASSERT_EQ(panels.size(), 2u);
      // Compared without regard to letter case, so codePanel and CODEPanel would count as a clash.
      EXPECT_FALSE(SameText(panels[0], panels[1]));
      // The task must hold the second parameter under its original name, not under the one made
      // for its panel.
      EXPECT_NE(report.Task()->getAttribute(b), Variant());
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
}

}  // namespace
