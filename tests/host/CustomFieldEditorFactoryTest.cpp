/*
 * Drives the editor factory from XML text to a working editor. A description is parsed, the
 * factory picks an editor class by the kind attribute, and the tests look at the fields it filled,
 * at the errors it raises for bad descriptions, and at what the editor writes to task and profile
 * elements. The fixture owns the form, the factory and the parsed elements, so they outlive the
 * editors, which are local to the tests. An editor gets its control from CreateEditor before a
 * value is set.
 */
#include "host/CustomFieldEditorFactory.h"

#include <gtest/gtest.h>

#include "host/EditFieldEditor.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class FactoryTest : public ::testing::Test {
 protected:
  std::unique_ptr<TCustomFieldEditor> Create(const std::string& paramXml) {
    IXMLDOMElementPtr param = LoadXmlElement(paramXml, "param");
    auto editor =
        std::dynamic_pointer_cast<IXMLDOMElement>(param->getElementsByTagName("editor")->item(0));
    // Holds the whole param element until the test ends: the factory is given only the inner
    // editor element, though name, caption and sizes stand on the param around it.
    documents.push_back(param);
    return factory->createFieldEditor(&form, nullptr, editor);
  }
  // Declared before the factory, whose initializer takes its address.
  TForm form{nullptr};
  std::unique_ptr<TCustomFieldEditorFactory> factory =
      TCustomFieldEditorFactory::Create<TCustomFieldEditorFactory>(&form);
  std::vector<IXMLDOMElementPtr> documents;
};

TEST_F(FactoryTest, BaseRegistersTheHostsOwnEditKind) {
  EXPECT_EQ(factory->Keys(), std::vector<std::string>{"edit"});
  auto editor = Create(R"(<param name="P"><editor kind="edit"/></param>)");
  EXPECT_NE(dynamic_cast<TEditFieldEditor*>(editor.get()), nullptr);
}

TEST_F(FactoryTest, FillsTheParameterFieldsFromTheParamElement) {
  auto editor =
      Create(R"(<param name="ORGS" caption="Организации" width="30" height="2" default="1,3">)"
             R"(<editor kind="edit"/><default-xml><V a="1"/></default-xml></param>)");
  EXPECT_EQ(editor->ParamName, "ORGS");
  EXPECT_EQ(editor->Caption, "Организации");
  EXPECT_EQ(editor->WidthChars, 30);
  EXPECT_EQ(editor->HeightLines, 2);
  EXPECT_EQ(editor->DefaultValue, Variant("1,3"));
  ASSERT_NE(editor->DefaultXml, nullptr);
  // DefaultXml is the element inside default-xml, not the wrapper itself.
  EXPECT_EQ(editor->DefaultXml->tagName(), "V");
  // Without a default both values stay empty, and a default-xml nested inside the editor element
  // is not taken for the parameter's own.
  for (const char* xml : {R"(<param name="X"><editor kind="edit"/></param>)",
                          R"(<param name="X"><editor kind="edit"><x><default-xml><V/>)"
                          R"(</default-xml></x></editor></param>)"}) {
    SCOPED_TRACE(xml);
    auto bare = Create(xml);
    EXPECT_TRUE(bare->DefaultValue.IsNull());
    EXPECT_EQ(bare->DefaultXml, nullptr);
  }
}

TEST_F(FactoryTest, BadDescriptionsNameTheParameter) {
  struct Case {
    const char* xml;
    const char* message;
  };
  // Kinds are matched by exact letter case, so 'Edit' is unknown although 'edit' is registered.
  for (const Case& c : std::initializer_list<Case>{
           {R"(<param name="A"><editor kind="Edit"/></param>)",
            "parameter A: unknown editor kind 'Edit'"},
           {R"(<param name="B"><editor/></param>)", "parameter B: the editor has no kind"},
           {R"(<param name="C" width="wide"><editor kind="edit"/></param>)",
            "parameter C: width 'wide' is not an integer"},
           {R"(<param name="D" height="999999999"><editor kind="edit"/></param>)",
            "parameter D: height '999999999' is out of range (-10000 to 10000)"},
       }) {
    SCOPED_TRACE(c.xml);
    try {
      Create(c.xml);
      // Records the miss and lets the remaining cases run, where FAIL would leave the test.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(FactoryTest, EditEditorWritesTaskAndProfileAndHearsChanges) {
  auto editor = Create(R"(<param name="NAME" caption="Имя"><editor kind="edit"/></param>)");
  editor->CreateEditor(&form, nullptr, editor->ParamElement);
  int changes = 0;
  // Replaces the form's handler and passes nothing on; only the change notices are counted.
  form.WindowProc = [&](TMessage& message) {
    if (message.Msg == CM_CHANGED) ++changes;
  };
  editor->SetValue(Variant("Иванов & Co"));
  EXPECT_EQ(changes, 1);

  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr task = document->createElement("task");
  editor->UpdateXMLTask(task);
  EXPECT_EQ(task->xml(), R"(<task NAME="Иванов &amp; Co"/>)");

  IXMLDOMElementPtr profile = document->createElement("profile");
  editor->UpdateReportProfileTask(profile);
  EXPECT_EQ(profile->xml(), R"(<profile><field name="NAME" value="Иванов &amp; Co"/></profile>)");

  // Emptied first, so that the value compared below can only come from the profile.
  editor->SetValue(Variant(""));
  editor->LoadFromReportProfileTask(
      std::dynamic_pointer_cast<IXMLDOMElement>(profile->firstChild()));
  EXPECT_EQ(editor->GetValue(), Variant("Иванов & Co"));
}

}  // namespace
