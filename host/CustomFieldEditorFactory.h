// The host's editor factory base: a table of editor kinds (key -> editor class) filled by
// fillFactoryList, and the creation of an editor for a parameter element by its "kind"
// attribute. The base registers the host's own kind "edit"; packages add theirs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/CustomFieldEditor.h"

class TCustomFieldEditorFactory : public IFieldEditorFactory {
 public:
  explicit TCustomFieldEditorFactory(TWinControl* AWindowControl);
  ~TCustomFieldEditorFactory() override;

  // Builds a factory of class T and fills its table, as the framework does once a factory exists.
  template <class T>
  static std::unique_ptr<T> Create(TWinControl* AWindowControl) {
    auto factory = std::make_unique<T>(AWindowControl);
    factory->AfterConstruction();
    return factory;
  }

  virtual void fillFactoryList();
  void addFactory(const std::string& key, const TFieldEditorClass& editorClass);
  // The class registered under key (exact match); raises when there is none.
  const TFieldEditorClass& getEditorClass(const std::string& key) const;
  // Creates the editor for a parameter element: the key is its "kind" attribute. When the
  // element's parent is a report description's "param", ParamName, Caption, WidthChars,
  // HeightLines, DefaultValue and DefaultXml are filled from it. Raises Exception for no
  // parent or element, an element without kind and an unknown kind.
  std::unique_ptr<TCustomFieldEditor> createFieldEditor(TWinControl* AParent,
                                                        IClientObject* AClientObject,
                                                        const IXMLDOMElementPtr& AParamElement);

  // The registered keys in registration order.
  std::vector<std::string> Keys() const;

  int GetCharWidth() override;
  int GetLineHeight() override;
  THashedStringList* GetCacheList() override { return &fCacheList; }
  TStringList* GetParamList() override { return &fParamList; }

 protected:
  void AfterConstruction() { fillFactoryList(); }

 private:
  int FontSize() const;
  TWinControl* fWindowControl;  // borrowed: the form the editors are built on
  std::vector<std::pair<std::string, TFieldEditorClass>> fClasses;
  THashedStringList fCacheList;
  TStringList fParamList;
};
