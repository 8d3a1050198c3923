// Every kind the factory makes, driven before CreateEditor has built its control: each operation
// is a clear error naming the parameter and the call, never a step on a control that is not there.
#include "package/factory/EditorFactoryEx.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/CustomFieldEditor.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlDom.h"

namespace {

// The name serves twice: as the trace label and as the operation name expected inside the error
// text, so it must match the name the editor puts in its message exactly.
struct TOperation {
  const char* name;
  std::function<void(TCustomFieldEditor&, const IXMLDOMElementPtr&)> call;
  bool xmlOnly = false;  // an operation of editors whose value is XML
};

// The reference cast throws std::bad_cast for an editor without IXmlValue, so the loop skips
// xmlOnly operations for such editors before calling.
IXmlValue& XmlValueOf(TCustomFieldEditor& editor) {
  return dynamic_cast<IXmlValue&>(editor);
}

TEST(EditorFactoryEx, EveryOperationBeforeCreateEditorIsAClearError) {
  TForm form(nullptr);
  auto factory = TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form);
  // The PutParams lambda holds this list by reference, so it is declared before the table and
  // lives as long as it.
  TStringList params;
  const TOperation operations[] = {
      {"GetValue", [](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.GetValue(); }},
      {"SetValue", [](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.SetValue("1"); }},
      {"SetHeight", [](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.SetHeight(40); }},
      {"SetReadOnly", [](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.SetReadOnly(true); }},
      {"UpdateXMLTask",
       [](TCustomFieldEditor& e, const IXMLDOMElementPtr& x) { e.UpdateXMLTask(x); }},
      {"UpdateReportProfileTask",
       [](TCustomFieldEditor& e, const IXMLDOMElementPtr& x) { e.UpdateReportProfileTask(x); }},
      {"LoadFromReportProfileTask",
       [](TCustomFieldEditor& e, const IXMLDOMElementPtr& x) { e.LoadFromReportProfileTask(x); }},
      {"PutParams",
       [&params](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.PutParams(&params); }},
      {"UpdateEditorSettings",
       [](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.UpdateEditorSettings(); }},
      {"SetDefault", [](TCustomFieldEditor& e, const IXMLDOMElementPtr&) { e.SetDefault(); }},
      {"GetValueXML",
       [](TCustomFieldEditor& e, const IXMLDOMElementPtr& x) { XmlValueOf(e).GetValueXML(x); },
       true},
      {"SetValueXML",
       [](TCustomFieldEditor& e, const IXMLDOMElementPtr& x) { XmlValueOf(e).SetValueXML(x); },
       true},
  };
  // The kinds come from the factory itself, so a newly registered kind is tested without touching
  // this file.
  for (const std::string& kind : factory->Keys()) {
    SCOPED_TRACE(kind);
    // The name P1 is what the expected message quotes. The same description is used for each kind;
    // only the kind attribute changes.
    IXMLDOMElementPtr param =
        LoadXmlElement("<param name=\"P1\" caption=\"Поле\" default=\"1\"><editor kind=\"" + kind +
                           "\"><params VALUES=\"1=Один\"/></editor></param>",
                       "param");
    auto editorElement =
        std::dynamic_pointer_cast<IXMLDOMElement>(param->getElementsByTagName("editor")->item(0));
    // The editor is used straight from createFieldEditor. CreateEditor is deliberately not called,
    // since that is the state under test.
    std::unique_ptr<TCustomFieldEditor> editor =
        factory->createFieldEditor(&form, nullptr, editorElement);
    const bool xmlValued = dynamic_cast<IXmlValue*>(editor.get()) != nullptr;
    for (const TOperation& op : operations) {
      if (op.xmlOnly && !xmlValued) continue;
      SCOPED_TRACE(op.name);
      // A fresh element per operation keeps anything one call might write away from the next.
      IXMLDOMElementPtr target = CreateXmlDocument()->createElement("field");
      try {
        op.call(*editor, target);
        // ADD_FAILURE does not leave the test, so one silent operation still lets the remaining
        // operations and kinds be checked.
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        // For GetValue the full text is "parameter P1: GetValue before CreateEditor built the
        // editor".
        EXPECT_EQ(e.Message(), std::string("parameter P1: ") + op.name +
                                   " before CreateEditor built the editor");
      }
    }
  }
}

}  // namespace
