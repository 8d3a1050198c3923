// The demo host's report form: reads a report description (<report> with <param> children),
// builds one editor per parameter through the package's factory in the host's order, lays the
// editors out top to bottom and hears their change notifications. The CLI and the session use it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/CustomFieldEditor.h"
#include "platform/xml/XmlDom.h"

class IClientObject;
class TEditorFactoryEx;
class TForm;
class TPanel;

// A parsed report description. Parse checks the outline (root, parameter names, editor
// elements); what the factory and the editors check is reported when the form is built.
class TReportDescription {
 public:
  struct TParam {
    IXMLDOMElementPtr Element;  // the <param>
    IXMLDOMElementPtr Editor;   // its <editor> child
    std::string Name;
    int Line = 0;  // where the <param> starts in the text; 0 when unknown
  };

  // source names the text in messages (the file's path). Raises Exception "source: line L: ..."
  static TReportDescription Parse(const std::string& text, const std::string& source);

  std::string Source;
  std::string Name;     // the report's name: the client object's report form name
  std::string Caption;  // the form's caption
  IXMLDOMDocumentPtr Document;
  std::vector<TParam> Params;

  // "source: line N: " (or "source: " when the line is unknown).
  std::string Where(int line) const;
};

class TReportForm {
 public:
  // Margin around and between the parameters' panels, in pixels.
  static constexpr int Gap = 8;

  // Builds every editor of the description on a new form; hostParams are the NAME=VALUE lines of
  // the factory's parameter list, present before the first editor is built. client is borrowed.
  TReportForm(const TReportDescription& description, IClientObject* client,
              const std::vector<std::string>& hostParams);
  ~TReportForm();
  TReportForm(const TReportForm&) = delete;
  TReportForm& operator=(const TReportForm&) = delete;

  TForm& Form() const { return *fForm; }
  TEditorFactoryEx& Factory() const { return *fFactory; }
  const TReportDescription& Description() const { return fDescription; }
  // The editors in parameter order.
  std::vector<TCustomFieldEditor*> Editors() const;
  // The editor of a parameter; raises Exception "unknown parameter 'X'" when there is none.
  TCustomFieldEditor& Editor(const std::string& paramName) const;

  // A <task> element with every editor's UpdateXMLTask written on it, in parameter order.
  IXMLDOMElementPtr Task() const;
  // A <profile report="NAME"> element with every editor's UpdateReportProfileTask appended.
  IXMLDOMElementPtr Profile() const;
  // Hands each editor the <field> child of profile whose name is its parameter; editors
  // without one keep their value. Raises Exception for no profile, when profile is not a
  // <profile>, or is the profile of another report (its report attribute names another).
  void LoadProfile(const IXMLDOMElementPtr& profile) const;

  // Parameter names of the change notifications heard since the last call, in order.
  std::vector<std::string> TakeChanges();

 private:
  struct TEntry {
    TPanel* Panel = nullptr;  // owned by the form
    std::unique_ptr<TCustomFieldEditor> Editor;
  };
  void Build(const TReportDescription::TParam& param, IClientObject* client);
  TPanel* NewPanel(const std::string& paramName);
  std::string UniquePanelName(const std::string& paramName);
  void Layout();

  TReportDescription fDescription;
  std::unique_ptr<TForm> fForm;
  std::unique_ptr<TEditorFactoryEx> fFactory;
  std::vector<TEntry> fEntries;  // destroyed before the form, so editors go before their controls
  std::vector<std::string> fChanges;
  std::unordered_map<std::string, int> fNextSuffix;  // by upper-cased prepareName: the next suffix
};
