// The session protocol: dispatches each JSON request to the report host and answers it.
#include "app/Session.h"

#include <istream>
#include <map>
#include <ostream>

#include "app/ReportHost.h"
#include "host/NDBGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "server/AppServer.h"

namespace {

// Request fields, checked for their type.
std::string StringField(const TJson& request, const char* name) {
  // A missing field and one of another type, null included, raise the same error. The presence
  // test comes first because request is const, so request[name] must not be asked for a key that
  // is not there.
  if (!request.contains(name) || !request[name].is_string())
    throw Exception(std::string("the request wants a string \"") + name + "\"");
  return request[name].get<std::string>();
}

std::string OptionalString(const TJson& request, const char* name) {
  // Only a missing field gives the empty string; one that is present but not a string still raises
  // in StringField.
  return request.contains(name) ? StringField(request, name) : std::string();
}

bool OptionalBool(const TJson& request, const char* name, bool otherwise) {
  if (!request.contains(name)) return otherwise;
  // The default covers a missing field only: null, 0 or "true" raises instead of being read as a
  // flag.
  if (!request[name].is_boolean())
    throw Exception(std::string("the request wants true or false for \"") + name + "\"");
  return request[name].get<bool>();
}

int IntField(const TJson& request, const char* name) {
  // The JSON type decides, so 2 passes while 2.0 and "2" are refused. Negative numbers pass;
  // whether the value suits its use is left to the caller.
  if (!request.contains(name) || !request[name].is_number_integer())
    throw Exception(std::string("the request wants an integer \"") + name + "\"");
  return request[name].get<int>();
}

int OptionalInt(const TJson& request, const char* name) {
  return request.contains(name) ? IntField(request, name) : 0;
}

// An open request's options as command-line arguments, so that both read them alike.
std::vector<std::string> OptionArgs(const TJson& options) {
  if (!options.is_object()) throw Exception("\"options\" must be an object");
  std::vector<std::string> args;
  for (const auto& [key, value] : options.items()) {
    // Open builds each report on the server the session already holds, so a database named here
    // could not take effect and is refused.
    if (key == "db") throw Exception("the session's database is given to repform session (--db)");
    const std::string option = "--" + key;
    // true becomes a bare flag and false adds nothing, which makes false the same as leaving the
    // option out.
    if (value.is_boolean()) {
      if (value.get<bool>()) args.push_back(option);
      continue;
    }
    // A single value is wrapped in an array so that one loop serves both shapes. {"x": ["a", 3]}
    // becomes --x a --x 3, and {"x": "a"} becomes --x a. An empty array adds nothing.
    const TJson list = value.is_array() ? value : TJson::array({value});
    for (const TJson& item : list) {
      args.push_back(option);
      // A string goes in as it is, because dump() would keep its JSON quotes; a number such as 3
      // becomes the text 3.
      args.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    }
  }
  return args;
}

// Converts a component to the class an action needs. The result is a reference, so callers need no
// null check: a component of another class raises an error naming the action, the component and
// its real class.
template <class T>
T& As(TComponent& component, const std::string& action) {
  if (auto* typed = dynamic_cast<T*>(&component)) return *typed;
  throw Exception(action + ": " + component.Name() + " is a " + component.ClassName() +
                  ", which cannot do that");
}

// The keys keyPress names, by their virtual-key codes.
const std::map<std::string, uint16_t> kNamedKeys = {
    {"Backspace", VK_BACK}, {"Tab", VK_TAB},      {"Enter", VK_RETURN},  {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},    {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT}, {"End", VK_END},
    {"Home", VK_HOME},      {"Left", VK_LEFT},    {"Up", VK_UP},         {"Right", VK_RIGHT},
    {"Down", VK_DOWN},      {"Delete", VK_DELETE}};

// A named key is pressed (OnKeyDown first), with the shift and ctrl flags; one character is
// typed.
void KeyPressAction(TWinControl& control, const TJson& request) {
  const std::string key = StringField(request, "key");
  TShiftState shift;
  if (OptionalBool(request, "shift", false)) shift.Include(TShiftKey::ssShift);
  if (OptionalBool(request, "ctrl", false)) shift.Include(TShiftKey::ssCtrl);
  // Names are looked up before characters are counted, so "Enter" is a key and not five
  // characters. The match is exact, including upper and lower case.
  if (auto named = kNamedKeys.find(key); named != kNamedKeys.end())
    return control.UserKeyDown(named->second, shift);
  // The count is of code points, not bytes: "é" takes two bytes in UTF-8 but is one character. An
  // empty key decodes to none and is refused below.
  const std::u32string chars = Utf8Decode(key);
  if (chars.size() != 1)
    throw Exception(
        "keyPress: \"key\" is one character or a key name (Left, Right, Up, Down, "
        "Home, End, PageUp, PageDown, Delete, Tab, Space, Backspace, Enter, Escape), "
        "not '" +
        key + "'");
  // The flags are passed on only by UserKeyDown; UserKeyPress takes the character alone, so they
  // are refused here rather than dropped. A capital is sent as "A", without "shift".
  if (!shift.Empty())
    throw Exception(
        "keyPress: \"shift\" and \"ctrl\" go with a key name, not with the "
        "character '" +
        key + "'");
  control.UserKeyPress(chars[0]);
}

// A point inside line index of a list box, where a press on that line lands.
TPoint LinePoint(TControl& control, int index) {
  // As raises for anything but a list box, so "index" and "toIndex" of a drag work on list boxes
  // only. For a line with Left 0, Top 26 and Height 13 the point is (2, 32).
  auto& list = As<TCustomListBox>(control, "drag");
  const TRect rect = list.ItemRect(index);
  return {rect.Left + 2, rect.Top + rect.Height() / 2};
}

// Searches depth-first: an item is compared before its submenu, and its submenu before its next
// sibling, so the first of several equal names or captions wins. The parent itself is not
// compared.
TMenuItem* FindMenuItem(const TMenuItem& parent, const std::string& item) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* child = parent.Items(i);
    // Either the component name or the caption without its hotkey mark may match, so a caption
    // "&Copy" is found as "Copy".
    if (child->Name() == item || StripHotkey(child->Caption()) == item) return child;
    if (TMenuItem* found = FindMenuItem(*child, item)) return found;
  }
  return nullptr;
}

void MenuItemAction(TControl& control, const TJson& request) {
  const std::string item = StringField(request, "item");
  if (!control.PopupMenu()) throw Exception("menuItem: " + control.Name() + " has no popup menu");
  TMenuItem* found = FindMenuItem(control.PopupMenu()->Items(), item);
  if (!found)
    throw Exception("menuItem: the menu of " + control.Name() + " has no item '" + item + "'");
  control.UserMenuClick(*found, OptionalInt(request, "x"), OptionalInt(request, "y"));
}

void DragAction(TComponent& root, TControl& source, const TJson& request) {
  // With "index" the press starts on that line of the source, and fromX and fromY are not read;
  // without it both are required.
  const TPoint from = request.contains("index")
                          ? LinePoint(source, IntField(request, "index"))
                          : TPoint{IntField(request, "fromX"), IntField(request, "fromY")};
  // "target" has three cases: left out, the source is its own target; null, there is no target; a
  // string, the control of that name.
  TControl* target = &source;
  if (request.contains("target")) {
    target = nullptr;
    if (!request["target"].is_null()) {
      const std::string name = StringField(request, "target");
      // The cast gives nullptr both for an unknown name and for a component that is not a control,
      // so one check below refuses both.
      target = dynamic_cast<TControl*>(FindComponentByName(root, name));
      if (!target) throw Exception("drag: no control named '" + name + "'");
    }
  }
  TPoint to{OptionalInt(request, "x"), OptionalInt(request, "y")};
  // "toIndex" replaces x and y, but needs a target to measure the line in; with a null target it
  // is ignored and x and y stand.
  if (target && request.contains("toIndex")) to = LinePoint(*target, IntField(request, "toIndex"));
  source.UserDrag(from.X, from.Y, target, to.X, to.Y);
}

// The controls below root whose popup menu holds item, depth-first in owner order.
void MenuOwners(TComponent& root, const TMenuItem& item, std::vector<TControl*>& owners) {
  // root itself is not tested, only what it owns at any depth. One popup menu may serve several
  // controls, so owners can get more than one entry.
  for (int i = 0; i < root.ComponentCount(); ++i) {
    TComponent* child = root.Components(i);
    auto* control = dynamic_cast<TControl*>(child);
    if (control && control->PopupMenu() && control->PopupMenu()->Items().Contains(&item))
      owners.push_back(control);
    MenuOwners(*child, item, owners);
  }
}

// A click on a menu item is picking it from the popup menu of a control that shows it, with
// the checks of that control's menu: a hidden or disabled control offers no menu.
void PickMenuItem(TComponent& root, TMenuItem& item) {
  std::vector<TControl*> owners;
  MenuOwners(root, item, owners);
  if (owners.empty())
    throw Exception("click: " + item.Name() + " is not an item of any control's popup menu");
  for (TControl* owner : owners)
    if (owner->Showing() && owner->EnabledChain()) return owner->UserMenuClick(item);
  owners.front()->UserMenuClick(item);  // raises why the menu cannot open
}

// Applies one user action to a component of the form.
void DoAction(TComponent& root, TComponent& component, const std::string& action,
              const TJson& request) {
  // Each branch converts the component with As and reads its fields before the User call runs, so
  // a wrong class or a bad field raises before the control is touched. Names not matched by any
  // branch reach the error at the end.
  if (action == "click") {
    // Menu items are taken out first: they are picked through the control that shows their menu,
    // not clicked as controls.
    if (auto* item = dynamic_cast<TMenuItem*>(&component)) return PickMenuItem(root, *item);
    return As<TControl>(component, action).UserClick();
  }
  if (action == "dblClick") return As<TControl>(component, action).UserDblClick();
  if (action == "setText")
    return As<TCustomEdit>(component, action).UserPaste(StringField(request, "text"));
  if (action == "type")
    return As<TCustomEdit>(component, action).UserType(StringField(request, "text"));
  if (action == "keyPress") return KeyPressAction(As<TWinControl>(component, action), request);
  if (action == "enter") return As<TWinControl>(component, action).UserEnter();
  if (action == "exit") return As<TWinControl>(component, action).UserExit();
  if (action == "checkItem")
    return As<TCheckListBox>(component, action).UserToggleCheck(IntField(request, "index"));
  if (action == "selectItem") {
    // Three unrelated kinds of component accept selectItem. The combo box and the grid are tried
    // by cast, and As comes last so that any other class gets the usual error.
    if (auto* combo = dynamic_cast<TComboBox*>(&component))
      return combo->UserSelect(IntField(request, "index"));
    if (auto* grid = dynamic_cast<TNDBGrid*>(&component))
      return grid->UserSelectRow(IntField(request, "index"));
    return As<TCustomListBox>(component, action).UserSelect(IntField(request, "index"));
  }
  if (action == "spinUp") return As<TSpinEdit>(component, action).UserSpinUp();
  if (action == "spinDown") return As<TSpinEdit>(component, action).UserSpinDown();
  if (action == "selectTab")
    return As<TPageControl>(component, action).UserSelectTab(IntField(request, "index"));
  if (action == "mouseMove")
    return As<TControl>(component, action)
        .UserMouseMove(IntField(request, "x"), IntField(request, "y"));
  if (action == "menuItem") return MenuItemAction(As<TControl>(component, action), request);
  if (action == "drag") return DragAction(root, As<TControl>(component, action), request);
  throw Exception("unknown action '" + action + "'");
}

// The next line of in without its "\n", false at the end of in. A line longer than the longest
// request is cut one byte past that length (so that it is still refused) and the rest skipped,
// so that no line, however long, is held whole.
bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf& buffer = *in.rdbuf();
  bool any = false;
  // sbumpc returns an int, so the end of input stays distinct from a byte of value 0xFF; keeping c
  // in a char would lose that difference.
  for (int c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
    any = true;
    if (c == '\n') return true;
    // The test is <=, so one byte more than the limit is kept. With a limit of 10, a line of 25
    // bytes is held as 11, while the loop goes on to consume the rest up to the newline.
    if (line.size() <= kMaxJsonText) line.push_back(static_cast<char>(c));
  }
  // Reading straight from the buffer does not set the stream's state, so the end is recorded here.
  // A last line without a newline still counts as a line; only an end with nothing read returns
  // false.
  in.setstate(std::ios::eofbit);
  return any;
}

TJson ErrorAnswer(const std::string& message) {
  return {{"ok", false}, {"error", message}};
}

TJson Ok() {
  return {{"ok", true}};
}

TJson Ok(const char* key, TJson value) {
  TJson answer = Ok();
  answer[key] = std::move(value);
  return answer;
}

// The commands on the open report, each answering its request.
using TReportCommand = TJson (*)(TReportHost& host, const TJson& request);
// The handlers capture nothing, which lets them be plain function pointers. They see only the host
// and the request: Dispatch makes sure a report is open and collects the changes afterwards. A new
// command that needs the session's own state belongs in Dispatch instead.
const std::map<std::string, TReportCommand> kReportCommands = {
    {"tree", [](TReportHost& host,
                const TJson&) { return Ok("tree", DescribeComponent(host.Form().Form())); }},
    {"values", [](TReportHost& host, const TJson&) { return Ok("values", host.Values()); }},
    {"getValue",
     [](TReportHost& host, const TJson& request) {
       return Ok("value",
                 VariantToJson(host.Form().Editor(StringField(request, "name")).GetValue()));
     }},
    {"setValue",
     [](TReportHost& host, const TJson& request) {
       // Only presence is checked, since a value may be of any JSON type, including null.
       if (!request.contains("value")) throw Exception("the request wants a \"value\"");
       host.Form().Editor(StringField(request, "name")).SetValue(JsonToVariant(request["value"]));
       return Ok();
     }},
    {"setNull",
     [](TReportHost& host, const TJson& request) {
       host.Form().Editor(StringField(request, "name")).SetValue(Variant::Null());
       return Ok();
     }},
    {"setXml",
     [](TReportHost& host, const TJson& request) {
       host.SetValueXml(StringField(request, "name"), StringField(request, "xml"));
       return Ok();
     }},
    {"readOnly",
     [](TReportHost& host, const TJson& request) {
       // Without "on" the command makes the field read-only; "on": false is needed to undo it.
       host.SetReadOnly(StringField(request, "name"), OptionalBool(request, "on", true));
       return Ok();
     }},
    {"task",
     [](TReportHost& host, const TJson& request) {
       return Ok("xml", host.Task(OptionalBool(request, "keepFocus", false))->xml());
     }},
    {"profile",
     [](TReportHost& host, const TJson& request) {
       return Ok("xml", host.Profile(OptionalBool(request, "keepFocus", false))->xml());
     }},
    {"saveProfile",
     [](TReportHost& host, const TJson& request) {
       host.SaveProfile(OptionalString(request, "profile"));
       return Ok();
     }},
    {"loadProfile",
     [](TReportHost& host, const TJson& request) {
       host.LoadSavedProfile(OptionalString(request, "profile"));
       return Ok();
     }},
    {"profiles",
     [](TReportHost& host, const TJson&) { return Ok("profiles", host.SavedProfiles()); }},
    {"run", [](TReportHost& host, const TJson&) { return Ok("xml", host.RunReport()); }},
};

}  // namespace

// The members are initialized in the order they are declared, so the database path must come from
// fDefaults: by then the parameter has been moved from.
TSession::TSession(THostOptions defaults)
    : fDefaults(std::move(defaults)),
      fOwnServer(
          std::make_unique<TAppServer>(fDefaults.Db ? *fDefaults.Db : DefaultDatabasePath())),
      fServer(fOwnServer.get()) {
  // Every open starts from fDefaults and queues its Answers, so answers left here would be given
  // again to each report opened.
  fDefaults.Answers.clear();
}

TSession::TSession(THostOptions defaults, TAppServer& server)
    : fDefaults(std::move(defaults)), fServer(&server) {
  fDefaults.Answers.clear();
}

void TSession::Activate() {
  SetDialogsProvider(&fDialogs);
  // With no report open the environment is set to nullptr, so that the one of another session's
  // report does not stay installed.
  SetHostEnvironment(fHost ? &fHost->Environment() : nullptr);
}

TComponent* TSession::Form() {
  // The pointer lasts only until the next "open" or "close", or the end of the session, since each
  // of them destroys the host.
  return fHost ? &fHost->Form().Form() : nullptr;
}

TSession::~TSession() {
  // The report is destroyed first, while the dialogs, the server and the other members are all
  // still alive.
  fHost.reset();
}

void TSession::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (ReadLine(in, line)) {
    // Blank lines get no answer. A line that ends in CRLF still has its "\r" here, so a blank one
    // is "\r" and not empty.
    if (line.empty() || line == "\r") continue;
    out << HandleLine(line) << "\n";
    // Each answer is flushed at once, since a client may wait for it before sending its next
    // request.
    FlushOutput(out);
  }
}

std::string TSession::HandleLine(const std::string& line) {
  TJson request;
  try {
    request = ParseJsonText(line);
  } catch (const Exception& e) {
    // Text that does not parse has no "id" to echo, so this answer goes out without one.
    return JsonText(ErrorAnswer("the request is " + e.Message()));
  }
  return JsonText(Handle(request));
}

TJson TSession::Handle(const TJson& request) {
  try {
    // Callers may pass a value that did not come through HandleLine, so the depth is checked here
    // too, before the request is used or any state changes.
    CheckJsonDepth(request);
  } catch (const Exception& e) {
    return ErrorAnswer("the request is " + e.Message());
  }
  TJson answer;
  // The queue is emptied before and after each request, so an answer that was not used up cannot
  // settle a dialog of a later one.
  fDialogs.Clear();
  try {
    if (!request.is_object()) throw Exception("the request is not a JSON object");
    answer = Dispatch(StringField(request, "cmd"), request);
  } catch (const EDialogPending& e) {
    // Open drops the old report before it builds a new one, so a missing host here means an open
    // was interrupted. With a report open the answer is ok with a "dialog", and the client repeats
    // the action with its answer.
    if (fHost) {
      fHost->Form().TakeChanges();  // the action did not happen
      answer = Ok("dialog", e.Request());
    } else {
      // An open that meets a dialog opens nothing: the client repeats it with the answer.
      answer = ErrorAnswer(std::string("open: ") + e.what());
      answer["dialog"] = e.Request();
    }
  } catch (const std::exception& e) {
    // An action that fails midway may already have changed fields; those names are kept for the
    // next "changes".
    CollectChanges();
    answer = ErrorAnswer(fDialogs.AfterMessage(e.what()));
  } catch (...) {
    CollectChanges();
    answer = ErrorAnswer("an error of unknown kind");
  }
  fDialogs.Clear();
  if (fHost) fHost->Idle();
  // "id" is copied back whatever its type, on success, error and pending dialog alike, so that a
  // client can match answers to requests.
  if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
  return answer;
}

TReportHost& TSession::Host() {
  if (!fHost) throw Exception("no report is open");
  return *fHost;
}

void TSession::CollectChanges() {
  if (!fHost) return;
  for (std::string& name : fHost->Form().TakeChanges()) fChanges.push_back(std::move(name));
}

TJson TSession::Dispatch(const std::string& command, const TJson& request) {
  // The commands handled here use the session's own state; the rest come from kReportCommands.
  if (command == "open") return Open(request);
  if (command == "action") return Action(request);
  // This works without an open report too and then answers an empty list, since "open" and "close"
  // both clear fChanges.
  if (command == "changes") {
    CollectChanges();
    TJson changes = fChanges;
    fChanges.clear();
    return Ok("changes", changes);
  }
  if (command == "close") {
    fHost.reset();
    fChanges.clear();
    return Ok();
  }
  const auto handler = kReportCommands.find(command);
  if (handler == kReportCommands.end()) throw Exception("unknown command '" + command + "'");
  // The name was looked up first, so an unknown command is reported as such even when no report is
  // open. Changes a command causes are not in its answer but wait for the next "changes".
  TJson answer = handler->second(Host(), request);
  CollectChanges();
  return answer;
}

TJson TSession::Open(const TJson& request) {
  // The report that was open goes first, so that an open that fails leaves none open.
  fHost.reset();
  fChanges.clear();
  const std::string report = StringField(request, "report");
  const THostOptions options = ParseHostOptions(
      request.contains("options") ? OptionArgs(request["options"]) : std::vector<std::string>{}, 0,
      fDefaults);
  // The answers are queued before the report is built, because building it can already raise a
  // dialog.
  for (const TJson& answer : options.Answers) fDialogs.Push(answer);
  // A first non-blank character "<" marks the description's text; anything else is a file path. "
  // <report>" is parsed as it stands, while "a.xml" is read from disk.
  const bool isText = StartsWith(TrimLeft(report), "<");
  const std::string text = isText ? report : ReadTextFile(report);
  fHost = std::make_unique<TReportHost>(*fServer, text, isText ? "report" : report, options);
  TJson params = TJson::array();
  for (TCustomFieldEditor* editor : fHost->Form().Editors()) params.push_back(editor->ParamName);
  TJson answer = Ok("report", fHost->Form().Description().Name);
  answer["params"] = params;
  return answer;
}

TJson TSession::Action(const TJson& request) {
  TReportHost& host = Host();
  // Earlier changes are moved to fChanges first, so the answer below lists only what this action
  // changed.
  CollectChanges();
  const std::string name = StringField(request, "component");
  const std::string action = StringField(request, "action");
  TComponent& root = host.Form().Form();
  TComponent* component = FindComponentByName(root, name);
  if (!component) throw Exception("no component named '" + name + "'");
  // An array gives one answer per dialog, in order; any other value is a single answer. They must
  // be queued before DoAction, which may need them at once.
  if (request.contains("answer")) {
    const TJson& answers = request["answer"];
    if (answers.is_array())
      for (const TJson& answer : answers) fDialogs.Push(answer);
    else
      fDialogs.Push(answers);
  }
  DoAction(root, *component, action, request);
  TJson changes = host.Form().TakeChanges();
  // The action's changes are kept as well as answered, so the next "changes" names them again.
  for (const TJson& change : changes) fChanges.push_back(change.get<std::string>());
  return Ok("changes", changes);
}
