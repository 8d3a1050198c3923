// What a host that embeds the editors can get wrong is an error naming the mistake, never a
// crash: a missing element, kind or parent, no client, a profile that is not there.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/ReportForm.h"
#include "package/factory/EditorFactoryEx.h"
#include "platform/vcl/Forms.h"

namespace {

// Calls the editor factory, the editors and the report form with arguments left out, and compares
// the start of each error message with the expected one. This helper parses a single <param> and
// returns its first child, the <editor> element, which is what the factory is given; the messages
// still name P, which stands on the enclosing <param>. The second test walks a sample report and
// takes each of its editors through creation, settings and a value round trip with a null client.
IXMLDOMElementPtr Editor(const std::string& param) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(
      LoadXmlDocument(param, "t")->documentElement()->firstChild());
}

const char* const kEdit = "<param name='P'><editor kind='edit'/></param>";

TEST(EmbeddingMisuse, FactoryAndFormRefuseWhatIsMissing) {
  // Declared before the factory, which gets its address, so it is destroyed after it.
  TForm form(nullptr);
  auto factory = TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form);
  const TReportForm report(
      TReportDescription::Parse(
          "<report name='r'><param name='A'><editor kind='edit'/></param></report>", "r.xml"),
      nullptr, {});
  struct Case {
    const char* what;
    std::function<void()> call;
    // Only the beginning of the message, so a case can leave the rest of the wording open, as
    // "parameter P: " does.
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"no element", [&] { factory->createFieldEditor(&form, nullptr, nullptr); },
            "createFieldEditor: no parameter element"},
           {"no parent", [&] { factory->createFieldEditor(nullptr, nullptr, Editor(kEdit)); },
            "createFieldEditor: no parent control"},
           {"CreateEditor without parent",
            [&] {
              // The first call is complete and must succeed; the error has to come from
              // CreateEditor.
              factory->createFieldEditor(&form, nullptr, Editor(kEdit))
                  ->CreateEditor(nullptr, nullptr, Editor(kEdit));
            },
            "parameter P: CreateEditor: no parent control"},
           {"CreateEditor without element",
            [&] {
              factory->createFieldEditor(&form, nullptr, Editor(kEdit))
                  ->CreateEditor(&form, nullptr, nullptr);
            },
            "parameter P: CreateEditor: no parameter element"},
           {"no kind",
            [&] {
              factory->createFieldEditor(&form, nullptr,
                                         Editor("<param name='P'><editor/></param>"));
            },
            "parameter P: the editor has no kind"},
           {"unknown kind",
            [&] {
              // Kinds are matched by letter case: 'edit' builds elsewhere in this test, 'Edit'
              // does not.
              factory->createFieldEditor(&form, nullptr,
                                         Editor("<param name='P'><editor kind='Edit'/></param>"));
            },
            "parameter P: "},
           {"no profile", [&] { report.LoadProfile(nullptr); }, "LoadProfile: no profile element"},
           {"unknown parameter", [&] { report.Editor("B"); }, "unknown parameter 'B'"},
           {"no description", [&] { TReportDescription::Parse("", "r.xml"); }, "r.xml: "},
       }) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // rfind from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(e.Message().rfind(c.error, 0), 0u) << e.Message();
    }
  }
}

// Every kind of the sample builds and answers without a client object, or refuses with an
// error; none crashes.
TEST(EmbeddingMisuse, EditorsWithoutClientFailCleanly) {
  TForm form(nullptr);
  auto factory = TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form);
  // If the sample cannot be opened, the text stays empty and Parse throws on it outside the try
  // below, so the test fails instead of looping over nothing.
  std::ifstream in(std::string(REPFORM_SAMPLES_DIR) + "all_editors.xml");
  std::stringstream text;
  text << in.rdbuf();
  for (const TReportDescription::TParam& param :
       TReportDescription::Parse(text.str(), "all_editors.xml").Params) {
    SCOPED_TRACE(param.Name);
    // One try per parameter, so an editor that refuses does not keep the later ones from being
    // tried.
    try {
      std::unique_ptr<TCustomFieldEditor> editor =
          factory->createFieldEditor(&form, nullptr, param.Editor);
      editor->CreateEditor(&form, nullptr, param.Editor);
      editor->UpdateEditorSettings();
      editor->SetValue(editor->GetValue());
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().empty());
    }
  }
}

}  // namespace
