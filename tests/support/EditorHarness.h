// Builds what the host builds for one parameter, for the editors' tests: a form, the package's
// factory and the editor of a report description's <param> element, set up in the host's order
// (createFieldEditor, CreateEditor, PutParams, UpdateEditorSettings, SetDefault when the
// parameter has a default), plus the task and profile the host would write.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/CustomFieldEditor.h"
#include "package/factory/EditorFactoryEx.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlDom.h"

class TEditorHarness {
 public:
  // paramXml is one <param> element with its <editor> child. hostParams are NAME=VALUE lines of
  // the factory's parameter list, present before the editor is built.
  explicit TEditorHarness(const std::string& paramXml, IClientObject* client = nullptr,
                          const std::vector<std::string>& hostParams = {})
      : form(nullptr), factory(TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form)) {
    form.SetName("HostForm");
    form.SetBounds(0, 0, 1200, 900);
    form.Show();  // user actions need a showing control
    for (const std::string& line : hostParams) factory->GetParamList()->Add(line);
    IXMLDOMElementPtr param = LoadXmlElement(paramXml, "param");
    IXMLDOMElementPtr element =
        std::dynamic_pointer_cast<IXMLDOMElement>(param->getElementsByTagName("editor")->item(0));
    editor = factory->createFieldEditor(&form, client, element);
    editor->CreateEditor(&form, client, element);
    editor->PutParams(factory->GetParamList());
    editor->UpdateEditorSettings();
    if (!editor->DefaultValue.IsNull() || editor->DefaultXml) editor->SetDefault();
  }

  // A fresh <task> element with the editor's part written on it.
  IXMLDOMElementPtr Task() {
    IXMLDOMElementPtr task = CreateXmlDocument()->createElement("task");
    editor->UpdateXMLTask(task);
    return task;
  }

  // A fresh <profile> element with the editor's field element appended.
  IXMLDOMElementPtr Profile() {
    IXMLDOMElementPtr profile = CreateXmlDocument()->createElement("profile");
    editor->UpdateReportProfileTask(profile);
    return profile;
  }

  // Hands the editor the <field> child of a profile written by Profile().
  void LoadProfile(const IXMLDOMElementPtr& profile) {
    IXMLDOMNodeListPtr fields = profile->getElementsByTagName("field");
    editor->LoadFromReportProfileTask(std::dynamic_pointer_cast<IXMLDOMElement>(fields->item(0)));
  }

  template <class T>
  T* Find(const std::string& name) {
    return dynamic_cast<T*>(FindByName(&form, name));
  }

  TForm form;
  std::unique_ptr<TEditorFactoryEx> factory;
  std::unique_ptr<TCustomFieldEditor> editor;  // destroyed before the form and its controls

 private:
  // Depth-first search of the owner tree: frames own their own components.
  static TComponent* FindByName(TComponent* root, const std::string& name) {
    if (TComponent* found = root->FindComponent(name)) return found;
    for (int i = 0; i < root->ComponentCount(); ++i)
      if (TComponent* found = FindByName(root->Components(i), name)) return found;
    return nullptr;
  }
};
