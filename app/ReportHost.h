// One opened report of the demo host: the in-process connection under the user, the client
// object, the host environment (installed while the report is open) with the budget data
// loaded from the server, and the report form with the options applied. The CLI opens one per
// run, the session one per "open".
#pragma once

#include <memory>
#include <string>

#include "app/FormJson.h"
#include "app/HostOptions.h"
#include "app/InProcessConnection.h"
#include "app/ReportForm.h"
#include "host/BudgetDM.h"
#include "host/ClientObject.h"
#include "host/HostEnvironment.h"

class TAppServer;

class TReportHost {
 public:
  // Builds the form of the description text (source names it in messages) and applies the
  // options in order: read-only, set, set-null, set-xml, profile. Host parameters and the two
  // switches are in place before the first editor is built. server is borrowed.
  TReportHost(TAppServer& server, const std::string& text, const std::string& source,
              const THostOptions& options);
  ~TReportHost();
  TReportHost(const TReportHost&) = delete;
  TReportHost& operator=(const TReportHost&) = delete;

  TReportForm& Form() { return *fForm; }
  IClientObject& Client() { return fClient; }
  THostEnvironment& Environment() { return fEnvironment; }

  // Every parameter's value: {"NAME": value, ...} in parameter order. An editor with an XML value
  // gives {"xml": "<NAME>...</NAME>"} (its GetValueXML on an element named after the parameter,
  // the text --set-xml takes back); a GetValue that raises gives {"error": message}.
  TJson Values() const;
  static TJson Value(TCustomFieldEditor& editor);
  // The task and the profile. As the host's buttons do, these and the operations that save or
  // run first leave the focused control, so that a field's exit handling (a value brought into
  // range, a masked edit's validation) has run; with keepFocus they are written as the form
  // stands, the focus staying where it is (a live view).
  IXMLDOMElementPtr Task(bool keepFocus = false);
  IXMLDOMElementPtr Profile(bool keepFocus = false);

  // name is a parameter or ALL.
  void SetReadOnly(const std::string& name, bool value);
  void SetValueXml(const std::string& name, const std::string& xml);
  void LoadProfileFile(const std::string& path);

  // Saves the current profile on the server under the user and the report; name may be empty.
  void SaveProfile(const std::string& name);
  // Loads the saved profile of that name (empty: the last saved); raises when there is none.
  void LoadSavedProfile(const std::string& name);
  // The saved profiles of the user and the report, last saved first:
  // [{"name": "квартал", "saved": "2024-05-01 10:00:00"}, ...].
  TJson SavedProfiles();
  // What the idle application does after each message it processed: every action list's
  // OnUpdate, so that buttons follow the state their actions depend on.
  void Idle();

  // Sends the task to the server as the report's run; the server's answer (what it received,
  // the uploaded files among it) as XML text.
  std::string RunReport();

 private:
  // Installs the environment for the report's lifetime, also when building the form fails.
  class TEnvironmentInstall {
   public:
    explicit TEnvironmentInstall(THostEnvironment& env) : fPrevious(SetHostEnvironment(&env)) {}
    ~TEnvironmentInstall() { SetHostEnvironment(fPrevious); }
    TEnvironmentInstall(const TEnvironmentInstall&) = delete;
    TEnvironmentInstall& operator=(const TEnvironmentInstall&) = delete;

   private:
    THostEnvironment* fPrevious;
  };

  void ApplyOptions(const THostOptions& options);
  void LeaveFocusedControl();
  // Sends a REPFORM request of the action for this report, with NAME when given and content as
  // its child when given; the answer text.
  std::string Request(const std::string& action, const std::string& name,
                      const IXMLDOMElementPtr& content);

  TReportDescription fDescription;
  TInProcessConnection fConnection;
  TClientObject fClient;
  TBudgetDM fBudget;
  THostEnvironment fEnvironment;
  TEnvironmentInstall fInstall{fEnvironment};
  std::unique_ptr<TReportForm> fForm;  // goes first: editors before the services they borrow
};
