// A host that embeds the repform editors: it builds the editors of a report description on a
// form of its own, in the order the editor framework asks for, sets a value as its user would,
// and prints the report task the editors write.
//   embed [NAME=VALUE]...   (without arguments: ORGS=2,3)
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/CustomFieldEditor.h"
#include "package/factory/EditorFactoryEx.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlDom.h"

namespace {

const char* const kReport = R"(<report name="embed" caption="Встроенный отчёт">
  <param name="ORGS" caption="Организации">
    <editor kind="checklist" DEF_VALUE="1"><params VALUES="1=Первая,2=Вторая,3=Третья"/></editor>
  </param>
  <param name="SIGNER" caption="Подписал" default="Иванов И.И."><editor kind="edit"/></param>
</report>)";

// Each <param>'s editor, built on form as the framework wants: created by the factory, then
// CreateEditor, PutParams, UpdateEditorSettings and, with a default, SetDefault.
std::vector<std::unique_ptr<TCustomFieldEditor>> BuildEditors(TForm& form,
                                                              TEditorFactoryEx& factory,
                                                              const IXMLDOMDocumentPtr& report) {
  std::vector<std::unique_ptr<TCustomFieldEditor>> editors;
  IXMLDOMNodeListPtr elements = report->getElementsByTagName("editor");
  for (int i = 0; i < elements->length(); ++i) {
    auto element = std::dynamic_pointer_cast<IXMLDOMElement>(elements->item(i));
    std::unique_ptr<TCustomFieldEditor> editor = factory.createFieldEditor(&form, nullptr, element);
    editor->CreateEditor(&form, nullptr, element);
    editor->PutParams(factory.GetParamList());
    editor->UpdateEditorSettings();
    if (!editor->DefaultValue.IsNull()) editor->SetDefault();
    editors.push_back(std::move(editor));
  }
  return editors;
}

TCustomFieldEditor& EditorOf(const std::vector<std::unique_ptr<TCustomFieldEditor>>& editors,
                             const std::string& name) {
  for (const auto& editor : editors)
    if (editor->ParamName == name) return *editor;
  throw Exception("no parameter " + name);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> values(argv + 1, argv + argc);
    if (values.empty()) values.push_back("ORGS=2,3");

    TForm form(nullptr);
    std::unique_ptr<TEditorFactoryEx> factory =
        TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form);
    // Declared after the form, so destroyed before it: editors go before their controls.
    const auto editors = BuildEditors(form, *factory, LoadXmlDocument(kReport, "the report"));

    for (const std::string& value : values) {
      const size_t eq = value.find('=');
      if (eq == std::string::npos) throw Exception("NAME=VALUE, not " + value);
      EditorOf(editors, value.substr(0, eq)).SetValue(Variant(value.substr(eq + 1)));
    }

    IXMLDOMDocumentPtr document = CreateXmlDocument();
    IXMLDOMElementPtr task = document->createElement("task");
    document->appendChild(task);
    for (const auto& editor : editors) editor->UpdateXMLTask(task);
    std::cout << task->xml() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "embed: " << e.what() << "\n";
    return 1;
  }
}
