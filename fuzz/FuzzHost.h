// What the fuzz targets of the host and the package share: the process's application server
// on a temporary database, a host session against it, and a report form built from a
// description the way the demo host builds it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "host/BudgetDM.h"
#include "host/ClientObject.h"
#include "host/HostEnvironment.h"
#include "host/HostObjectManager.h"
#include "host/RecordFormObject.h"
#include "host/ServerReferenceObject.h"
#include "package/factory/EditorFactoryEx.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlDom.h"
#include "server/AppServer.h"

// A folder of this process in the temporary folder, removed when the process ends normally.
inline const std::filesystem::path& ProcessTempDir() {
  struct TDir {
    TDir() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "repform-fuzz-XXXXXX").string();
      if (!mkdtemp(pattern.data())) Finding("cannot create a temporary folder");
      path = pattern;
    }
    ~TDir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  static TDir dir;
  return dir.path;
}

// The application server of this process, created with its sample data on first use.
inline TAppServer& ProcessServer() {
  static TAppServer server((ProcessTempDir() / "server.db").string());
  return server;
}

inline const char* const kFuzzUser = "fuzz";

// Hands every request to the process's server, or answers every request with a fixed text.
class TFuzzConnection : public IServerConnection {
 public:
  std::string Execute(const std::string& requestXml) override {
    return fFixed ? fAnswer : ProcessServer().Execute(kFuzzUser, requestXml);
  }
  void AnswerAlways(std::string answer) {
    fFixed = true;
    fAnswer = std::move(answer);
  }

 private:
  bool fFixed = false;
  std::string fAnswer;
};

// The budget data module of the process, read from the process's server once (it is only read
// afterwards), and the host environment that carries it, installed for the process.
inline TBudgetDM& ProcessBudgetDM() {
  struct TModule {
    TModule() {
      TFuzzConnection connection;
      TClientObject client("fuzz_report", kFuzzUser, connection);
      budget.LoadFromServer(client);
      env.BudgetDM = &budget;
      SetHostEnvironment(&env);
    }
    TBudgetDM budget;
    THostEnvironment env;
  };
  static TModule module;
  return module.budget;
}

// A client object of the host with a fresh object manager (reference objects over the
// connection, the record form), for one input.
class TFuzzClient {
 public:
  TFuzzClient() : client("fuzz_report", kFuzzUser, connection) {
    ProcessBudgetDM();
    auto manager = std::make_unique<THostObjectManager>();
    manager->SetReferenceObjectBuilder(ServerReferenceObjectBuilder());
    manager->RegisterFormObject("REPFORMPARAMS", RecordFormObjectBuilder());
    client.SetObjectManager(std::move(manager));
  }

  TFuzzConnection connection;
  TClientObject client;
};

// The editors of a report description (<report> with <param> children), built on one shown form
// in document order as the demo host builds them: factory create, CreateEditor, PutParams,
// UpdateEditorSettings, SetDefault when the parameter has a default, then laid out top to bottom.
class TFuzzReport {
 public:
  TFuzzReport(const std::string& reportXml, IClientObject* client) : form(nullptr) {
    form.SetName("ReportForm");
    form.SetBounds(0, 0, 1200, 900);
    form.Show();
    factory = TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form);
    IXMLDOMElementPtr root = LoadXmlElement(reportXml, "report");
    int top = 0;
    for (IXMLDOMNodePtr node = root->firstChild(); node; node = node->nextSibling()) {
      auto param = std::dynamic_pointer_cast<IXMLDOMElement>(node);
      if (!param || param->tagName() != "param") continue;
      IXMLDOMElementPtr element = ChildElement(param, "editor");
      if (!element) continue;
      std::unique_ptr<TCustomFieldEditor> editor =
          factory->createFieldEditor(&form, client, element);
      TCustomFieldEditor* built = editor.get();
      editors.push_back(std::move(editor));
      built->CreateEditor(&form, client, element);
      built->PutParams(factory->GetParamList());
      built->UpdateEditorSettings();
      if (!param->getAttribute("default").IsNull() || ChildElement(param, "default-xml"))
        built->SetDefault();
      built->Move(&form, 0, top);
      top += built->GetSize().cy;
    }
  }
  ~TFuzzReport() {
    while (!editors.empty()) editors.pop_back();  // before the form and its controls
  }

  TForm form;
  std::unique_ptr<TEditorFactoryEx> factory;
  std::vector<std::unique_ptr<TCustomFieldEditor>> editors;

 private:
  static IXMLDOMElementPtr ChildElement(const IXMLDOMElementPtr& parent, const std::string& tag) {
    for (IXMLDOMNodePtr node = parent->firstChild(); node; node = node->nextSibling()) {
      auto element = std::dynamic_pointer_cast<IXMLDOMElement>(node);
      if (element && element->tagName() == tag) return element;
    }
    return nullptr;
  }
};
