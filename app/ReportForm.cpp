// The demo host's report form: parses a report description and builds one editor per parameter.
#include "app/ReportForm.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "package/factory/EditorFactoryEx.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/xml/XmlHelpers.h"

namespace {

std::vector<IXMLDOMElementPtr> ChildElements(const IXMLDOMNodePtr& node) {
  std::vector<IXMLDOMElementPtr> elements;
  for (IXMLDOMNodePtr child = node->firstChild(); child; child = child->nextSibling())
    if (IXMLDOMElementPtr element = AsElement(child)) elements.push_back(element);
  return elements;
}

// A default is given by a "default" attribute or by an element inside <default-xml>, as the
// factory has read them; an empty <default-xml/> gives none.
bool HasDefault(const TCustomFieldEditor& editor) {
  return !editor.DefaultValue.IsNull() || editor.DefaultXml != nullptr;
}

// The task and the profile carry a parameter's name as an attribute or element name, so it must
// be an XML name; the document's own check says whether it is.
void CheckXmlName(IXMLDOMDocument& document, const std::string& paramName,
                  const std::string& where) {
  try {
    document.createElement(paramName);
  } catch (const Exception&) {
    throw Exception(where + "parameter " + paramName +
                    ": not an XML name (a letter or '_' first, then letters, digits, '-', '.' "
                    "or '_'), which the task and the profile need");
  }
}

// A <default-xml> is handed to SetValueXML: an editor without an XML value would take a null
// plain value instead and lose the defaults of its own description.
void CheckDefaultXml(TCustomFieldEditor& editor, const IXMLDOMElementPtr& editorElement) {
  if (editor.DefaultXml && !dynamic_cast<IXmlValue*>(&editor))
    throw Exception("the " + VarToStr(editorElement->getAttribute("kind")) +
                    " editor has no XML value, so it takes no <default-xml>; give its default "
                    "as the default attribute of the <param>");
}

// A profile is a <profile> of this report (one without a report attribute is taken as this
// report's).
void CheckProfileOf(const IXMLDOMElementPtr& profile, const std::string& reportName) {
  const std::string root = profile->tagName();
  if (root == "report")
    throw Exception(
        "a report description, not a profile (a profile is what `repform profile` "
        "writes: <profile>...</profile>)");
  if (root != "profile") throw Exception("the root element is <" + root + ">, not <profile>");
  const Variant report = profile->getAttribute("report");
  if (!report.IsNull() && VarToStr(report) != reportName)
    throw Exception("the profile of report " + VarToStr(report) + ", not of " + reportName);
}

// An editor's assertion failure while it reads its description, told as what the author has to
// write: the list editors assert on a missing <params> child. The assertion's text stays, as
// hosts may match on it; the source position, of no use to an author, goes.
std::string DescriptionError(const EAssertionFailed& e, const IXMLDOMElementPtr& editorElement) {
  if (editorElement->getElementsByTagName("params")->length() > 0) return e.Message();
  std::string hint =
      VarToStr(editorElement->getAttribute("kind")) + " wants a <params VALUES=\"...\"/> child";
  if (!editorElement->getAttribute("VALUES").IsNull()) hint += ", not VALUES on <editor>";
  return hint + " (" + e.Text() + ")";
}

// "parameter NAME: " in front of a message that does not start with it already.
std::string NamingParameter(const std::string& paramName, const std::string& message) {
  const std::string prefix = "parameter " + paramName + ": ";
  return message.rfind(prefix, 0) == 0 ? message : prefix + message;
}

// Runs an editor's step, naming the parameter in its error.
template <class F>
void ForParameter(const std::string& paramName, F step) {
  try {
    step();
  } catch (Exception& e) {
    e.SetMessage(NamingParameter(paramName, e.Message()));
    throw;
  }
}

}  // namespace

std::string TReportDescription::Where(int line) const {
  return line > 0 ? Source + ": line " + std::to_string(line) + ": " : Source + ": ";
}

TReportDescription TReportDescription::Parse(const std::string& text, const std::string& source) {
  TReportDescription description;
  description.Source = source;
  description.Document = LoadXmlDocument(text, source);
  IXMLDOMElementPtr root = description.Document->documentElement();
  if (root->tagName() != "report")
    throw Exception(source + ": the root element is <" + root->tagName() + ">, not <report>");
  description.Name = AttributeText(root, "name");
  description.Caption = AttributeText(root, "caption");
  if (description.Name.empty()) throw Exception(source + ": the <report> has no name");

  const std::vector<IXMLDOMElementPtr> children = ChildElements(root);
  std::set<std::string> names;
  for (size_t i = 0; i < children.size(); ++i) {
    TParam param;
    param.Element = children[i];
    param.Line = param.Element->sourcePosition().Line;
    const std::string where = description.Where(param.Line);
    if (param.Element->tagName() != "param")
      throw Exception(where + "unexpected element <" + param.Element->tagName() +
                      "> in the report (only <param> may stand there)");
    param.Name = VarToStr(param.Element->getAttribute("name"));
    if (param.Name.empty()) throw Exception(where + "a <param> without a name");
    CheckXmlName(*description.Document, param.Name, where);
    if (!names.insert(param.Name).second)
      throw Exception(where + "parameter " + param.Name + ": a second parameter of that name");
    for (const IXMLDOMElementPtr& child : ChildElements(param.Element))
      if (!param.Editor && child->tagName() == "editor") param.Editor = child;
    if (!param.Editor)
      throw Exception(where + "parameter " + param.Name + ": the <param> has no <editor> element");
    description.Params.push_back(param);
  }
  return description;
}

TReportForm::TReportForm(const TReportDescription& description, IClientObject* client,
                         const std::vector<std::string>& hostParams)
    : fDescription(description), fForm(std::make_unique<TForm>(nullptr)) {
  fForm->SetName("ReportForm");
  fForm->SetCaption(description.Caption);
  fForm->SetVisible(true);
  fFactory = TCustomFieldEditorFactory::Create<TEditorFactoryEx>(fForm.get());
  for (const std::string& line : hostParams) fFactory->GetParamList()->Add(line);
  for (const TReportDescription::TParam& param : description.Params) Build(param, client);
  Layout();
  fChanges.clear();
}

TReportForm::~TReportForm() {
  while (!fEntries.empty()) fEntries.pop_back();
}

void TReportForm::Build(const TReportDescription::TParam& param, IClientObject* client) {
  TEntry entry;
  try {
    entry.Panel = NewPanel(param.Name);
    entry.Editor = fFactory->createFieldEditor(entry.Panel, client, param.Editor);
    TCustomFieldEditor& editor = *entry.Editor;
    CheckDefaultXml(editor, param.Editor);
    editor.CreateEditor(entry.Panel, client, param.Editor);
    editor.PutParams(fFactory->GetParamList());
    editor.UpdateEditorSettings();
    if (HasDefault(editor)) editor.SetDefault();
  } catch (EAssertionFailed& e) {
    entry.Editor.reset();
    e.SetMessage(fDescription.Where(param.Line) +
                 NamingParameter(param.Name, DescriptionError(e, param.Editor)));
    throw;
  } catch (Exception& e) {
    entry.Editor.reset();
    e.SetMessage(fDescription.Where(param.Line) + NamingParameter(param.Name, e.Message()));
    throw;
  }
  fEntries.push_back(std::move(entry));
}

// Each parameter gets a borderless panel of its own, so that its change notifications, which
// bubble up from the editor's controls, are heard at a window procedure that knows the parameter.
TPanel* TReportForm::NewPanel(const std::string& paramName) {
  auto* panel = new TPanel(fForm.get());
  panel->SetName(UniquePanelName(paramName));
  panel->SetParent(fForm.get());
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetCaption("");
  panel->WindowProc = [this, panel, paramName](TMessage& message) {
    if (message.Msg == CM_CHANGED) fChanges.push_back(paramName);
    panel->WndProc(message);
  };
  return panel;
}

// prepareName + "Panel", or, when distinct parameters give the same name (letter case aside, as
// component names compare), prepareName + "_2" + "Panel", "_3" ... : the first free one, so that
// a name depends only on the parameters before it.
// The suffix tried first is the one after the last given to that name, so that many parameters
// of one name do not each try all the suffixes before theirs.
std::string TReportForm::UniquePanelName(const std::string& paramName) {
  const std::string base = prepareName(paramName);
  std::string name = base + "Panel";
  int& next = fNextSuffix[UpperCase(base)];
  if (next == 0) next = 2;
  while (fForm->FindComponent(name)) name = base + "_" + std::to_string(next++) + "Panel";
  return name;
}

// Top to bottom, Gap pixels apart. An editor's control that is not a frame takes the width of
// its WidthChars; a frame keeps the width its resource gives it. A panel is as large as the
// editor's size and every control on it (a caption may be wider than its edit).
void TReportForm::Layout() {
  int y = Gap;
  int right = 0;
  for (TEntry& entry : fEntries) {
    TCustomFieldEditor& editor = *entry.Editor;
    editor.Move(entry.Panel, 0, 0);
    if (editor.EditorControl && editor.WidthChars > 0 &&
        !dynamic_cast<TFrame*>(editor.EditorControl))
      editor.SetSize({editor.WidthChars * fFactory->GetCharWidth(), editor.GetSize().cy});
    TSize size = editor.GetSize();
    for (int i = 0; i < entry.Panel->ControlCount(); ++i) {
      const TControl* control = entry.Panel->Controls(i);
      size.cx = std::max(size.cx, control->Left() + control->Width());
      size.cy = std::max(size.cy, control->Top() + control->Height());
    }
    entry.Panel->SetBounds(Gap, y, size.cx, size.cy);
    y += size.cy + Gap;
    right = std::max(right, Gap + size.cx);
  }
  fForm->SetBounds(0, 0, std::max(right + Gap, 320), std::max(y, 240));
}

std::vector<TCustomFieldEditor*> TReportForm::Editors() const {
  std::vector<TCustomFieldEditor*> editors;
  for (const TEntry& entry : fEntries) editors.push_back(entry.Editor.get());
  return editors;
}

TCustomFieldEditor& TReportForm::Editor(const std::string& paramName) const {
  for (const TEntry& entry : fEntries)
    if (entry.Editor->ParamName == paramName) return *entry.Editor;
  throw Exception("unknown parameter '" + paramName + "'");
}

IXMLDOMElementPtr TReportForm::Task() const {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr task = document->createElement("task");
  document->appendChild(task);
  for (const TEntry& entry : fEntries)
    ForParameter(entry.Editor->ParamName, [&] { entry.Editor->UpdateXMLTask(task); });
  return task;
}

IXMLDOMElementPtr TReportForm::Profile() const {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr profile = document->createElement("profile");
  document->appendChild(profile);
  for (const TEntry& entry : fEntries)
    ForParameter(entry.Editor->ParamName, [&] { entry.Editor->UpdateReportProfileTask(profile); });
  return profile;
}

void TReportForm::LoadProfile(const IXMLDOMElementPtr& profile) const {
  if (!profile) throw Exception("LoadProfile: no profile element");
  CheckProfileOf(profile, fDescription.Name);
  // The first field of each name, found once for all editors.
  std::unordered_map<std::string, IXMLDOMElementPtr> fields;
  for (const IXMLDOMElementPtr& field : ChildElements(profile))
    if (field->tagName() == "field") fields.emplace(AttributeText(field, "name"), field);
  const auto named = [&](const TEntry& entry) {
    return fields.count(entry.Editor->ParamName) != 0;
  };
  // Fields that name none of the parameters are another report's: refused before any is taken.
  if (!fields.empty() && std::none_of(fEntries.begin(), fEntries.end(), named))
    throw Exception("the profile of another report: none of its fields names a parameter of " +
                    fDescription.Name);
  for (const TEntry& entry : fEntries) {
    const auto field = fields.find(entry.Editor->ParamName);
    if (field != fields.end())
      ForParameter(entry.Editor->ParamName,
                   [&] { entry.Editor->LoadFromReportProfileTask(field->second); });
  }
}

std::vector<std::string> TReportForm::TakeChanges() {
  std::vector<std::string> changes;
  changes.swap(fChanges);
  return changes;
}
