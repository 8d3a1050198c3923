// One opened report of the demo host: connection, client object, form and the user's options.
#include "app/ReportHost.h"

#include "host/HostObjectManager.h"
#include "host/RecordFormObject.h"
#include "host/ServerConnection.h"
#include "host/ServerReferenceObject.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// Runs step, putting what the option was about in front of its error.
template <class F>
void Applying(const std::string& what, F step) {
  try {
    // The exception is changed in place and rethrown with a bare throw, so its type survives for
    // the callers' handlers. Prefixes stack: an unknown parameter X given to --set ends as "--set
    // X: unknown parameter 'X'".
    step();
  } catch (Exception& e) {
    e.SetMessage(what + ": " + e.Message());
    throw;
  }
}

}  // namespace

// Members are initialised in declaration order, which this list relies on: fClient takes the name
// parsed into fDescription and borrows fConnection. fInstall has already made fEnvironment the
// host environment when the body starts, so the body only fills it in, and must finish that before
// fForm builds editors.
TReportHost::TReportHost(TAppServer& server, const std::string& text, const std::string& source,
                         const THostOptions& options)
    : fDescription(TReportDescription::Parse(text, source)),
      fConnection(server, options.User),
      fClient(fDescription.Name, options.User, fConnection) {
  auto manager = std::make_unique<THostObjectManager>();
  manager->RegisterFormObject("REPFORMPARAMS", RecordFormObjectBuilder());
  manager->SetReferenceObjectBuilder(ServerReferenceObjectBuilder());
  fClient.SetObjectManager(std::move(manager));
  fBudget.LoadFromServer(fClient);
  fEnvironment.BudgetDM = &fBudget;
  fEnvironment.KbkRefMode = options.MaskedCodes;
  fEnvironment.AutoMoveFields = options.AutoMove;
  fEnvironment.UploadRoot = options.UploadRoot;
  fForm = std::make_unique<TReportForm>(fDescription, &fClient, options.HostParams);
  // If an option fails here, the destructor does not run, but the members are still destroyed in
  // reverse order: the form first, then fInstall puts the previous environment back.
  ApplyOptions(options);
  Idle();
}

TReportHost::~TReportHost() {
  fForm.reset();
}

// The options are grouped by kind, so their order on the command line across kinds is lost: a
// parameter named by both --set and --set-null ends with null, whichever was typed first. The
// profile comes last and overrides the values of parameters it has a field for.
void TReportHost::ApplyOptions(const THostOptions& options) {
  for (const std::string& name : options.ReadOnly)
    Applying("--read-only " + name, [&] { SetReadOnly(name, true); });
  for (const auto& entry : options.Set)
    Applying("--set " + entry.first,
             [&] { fForm->Editor(entry.first).SetValue(Variant(entry.second)); });
  for (const std::string& name : options.SetNull)
    Applying("--set-null " + name, [&] { fForm->Editor(name).SetValue(Variant::Null()); });
  for (const auto& entry : options.SetXml)
    Applying("--set-xml " + entry.first, [&] { SetValueXml(entry.first, entry.second); });
  if (options.Profile)
    Applying("--profile " + *options.Profile, [&] { LoadProfileFile(*options.Profile); });
  // Drops the change notifications the options caused, so that the next TakeChanges does not
  // report them as the user's edits.
  fForm->TakeChanges();
}

TJson TReportHost::Values() const {
  TJson values = TJson::object();
  for (TCustomFieldEditor* editor : fForm->Editors()) values[editor->ParamName] = Value(*editor);
  return values;
}

// An editor with an XML value writes it into an element named after its parameter, as in the
// task; its GetValue is not asked (it raises for most of them).
TJson TReportHost::Value(TCustomFieldEditor& editor) {
  // A failure becomes this editor's entry instead of leaving the function, so one bad value does
  // not cost Values() the others.
  try {
    if (auto* xmlValue = dynamic_cast<IXmlValue*>(&editor)) {
      IXMLDOMDocumentPtr document = CreateXmlDocument();
      IXMLDOMElementPtr element = document->createElement(editor.ParamName);
      document->appendChild(element);
      xmlValue->GetValueXML(element);
      return {{"xml", element->xml()}};
    }
    return VariantToJson(editor.GetValue());
  } catch (const std::exception& e) {
    return {{"error", e.what()}};
  }
}

void TReportHost::LeaveFocusedControl() {
  fForm->Form().SetActiveControl(nullptr);
}

IXMLDOMElementPtr TReportHost::Task(bool keepFocus) {
  if (!keepFocus) LeaveFocusedControl();
  return fForm->Task();
}

IXMLDOMElementPtr TReportHost::Profile(bool keepFocus) {
  if (!keepFocus) LeaveFocusedControl();
  return fForm->Profile();
}

void TReportHost::Idle() {
  Application->UpdateActions();
}

void TReportHost::SetReadOnly(const std::string& name, bool value) {
  // The match is exact: "all" is looked up as a parameter name, and a parameter really named ALL
  // cannot be addressed alone.
  if (name != "ALL") {
    fForm->Editor(name).SetReadOnly(value);
    return;
  }
  for (TCustomFieldEditor* editor : fForm->Editors()) editor->SetReadOnly(value);
}

void TReportHost::SetValueXml(const std::string& name, const std::string& xml) {
  TCustomFieldEditor& editor = fForm->Editor(name);
  auto* xmlValue = dynamic_cast<IXmlValue*>(&editor);
  if (!xmlValue) throw Exception("parameter " + name + ": its editor takes no XML value");
  // The text is parsed only after the editor is known to take XML, so an unknown or unsuitable
  // parameter is reported ahead of malformed XML.
  xmlValue->SetValueXML(LoadXmlElement(xml, "the XML value of " + name));
}

void TReportHost::LoadProfileFile(const std::string& path) {
  fForm->LoadProfile(LoadXmlElement(ReadTextFile(path), path));
}

std::string TReportHost::Request(const std::string& action, const std::string& name,
                                 const IXMLDOMElementPtr& content) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr request = document->createElement("REPFORM");
  document->appendChild(request);
  request->setAttribute("action", Variant(action));
  request->setAttribute("REPFORM_NAME", Variant(fDescription.Name));
  // Without a name the attribute is left out rather than sent empty.
  if (!name.empty()) request->setAttribute("NAME", Variant(name));
  if (content) request->appendChild(content);
  return ExecXML(fClient, request->xml());
}

void TReportHost::SaveProfile(const std::string& name) {
  // Must come before fForm->Profile(), which writes the editors as they stand at that moment.
  LeaveFocusedControl();
  ParseResult(Request("save_profile", name, fForm->Profile()));
}

std::string TReportHost::RunReport() {
  LeaveFocusedControl();
  return ParseResult(Request("run_report", "", fForm->Task()))->documentElement()->xml();
}

void TReportHost::LoadSavedProfile(const std::string& name) {
  IXMLDOMDocumentPtr answer = ParseResult(Request("load_profile", name, nullptr));
  IXMLDOMNodeListPtr profiles = answer->getElementsByTagName("profile");
  // With a name the message reads "no saved profile 'q1' of report R for user U"; without one the
  // quoted part is dropped.
  if (profiles->length() == 0)
    throw Exception("no saved profile" + (name.empty() ? std::string() : " '" + name + "'") +
                    " of report " + fDescription.Name + " for user " + fClient.GetUserName());
  fForm->LoadProfile(AsElement(profiles->item(0)));
}

TJson TReportHost::SavedProfiles() {
  IXMLDOMDocumentPtr answer = ParseResult(Request("list_profiles", "", nullptr));
  // The list's entries are upper-case PROFILE elements, while load_profile answers with a
  // lower-case one; XML names are case-sensitive, so the two spellings cannot be swapped.
  IXMLDOMNodeListPtr saved = answer->getElementsByTagName("PROFILE");
  // Starting from an explicit array makes an empty list come out as [] and not null.
  TJson profiles = TJson::array();
  for (int i = 0; i < saved->length(); ++i) {
    IXMLDOMElementPtr profile = AsElement(saved->item(i));
    profiles.push_back({{"name", profile->getAttribute("NAME").AsString()},
                        {"saved", profile->getAttribute("SAVED").AsString()}});
  }
  return profiles;
}
