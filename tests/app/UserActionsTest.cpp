// User actions through the session protocol, as a person does them: each way in is refused
// where the person is refused, and goes through the same checks as the person's own input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Session.h"

namespace {

using nlohmann::ordered_json;

// Lines("CA", 2) gives "CA0=Line CA0,CA1=Line CA1", and a count of 0 gives an empty text. The
// comma goes before each entry but the first.
std::string Lines(const char* prefix, int n) {
  std::string values;
  for (int i = 0; i < n; ++i)
    values += (i ? "," : "") + std::string(prefix) + std::to_string(i) + "=Line " + prefix +
              std::to_string(i);
  return values;
}

// The parameter's name also serves as the prefix of its line keys, so lines of two lists never
// share a key and a line that strayed into another list would be recognisable in its value.
std::string ListParam(const char* name, const char* kind, int lines) {
  return std::string("<param name=\"") + name + "\" caption=\"" + name + "\"><editor kind=\"" +
         kind + "\"><params VALUES=\"" + Lines(name, lines) + "\"/></editor></param>";
}

// Holds two lists of each moving kind, so that a line can be dragged from one to another of the
// same kind. Their lengths of 5 and 3 differ, so index 4 exists in the source but not in the
// target. CODES has zero width and height, and the paste test counts on its inner controls being
// hidden.
const std::string kReport =
    "<report name=\"acts\" caption=\"Действия\">"
    "<param name=\"SIGNER\" caption=\"Подпись\"><editor kind=\"edit\"/></param>"
    "<param name=\"KBK\" caption=\"Коды\"><editor kind=\"kbkgroup\" params=\"\">"
    "<params VALUES=\"KFSR,KCSR\"/></editor></param>"
    "<param name=\"ORGS\" caption=\"Организации\"><editor kind=\"checklist\" params=\"\">"
    "<params VALUES=\"1=Минфин,2=Казначейство\"/></editor></param>" +
    ListParam("CA", "checklistmoving", 5) + ListParam("CB", "checklistmoving", 3) +
    ListParam("LA", "listmoving", 5) + ListParam("LB", "listmoving", 3) +
    "<param name=\"UNITS\" caption=\"Единица\"><editor kind=\"divideredit\"/></param>"
    "<param name=\"FILES\" caption=\"Файлы\"><editor kind=\"fileupload\"/></param>"
    "<param name=\"CODES\" caption=\"Коды\" width=\"0\" height=\"0\">"
    "<editor kind=\"tabkbk\" params=\"DISPLAY_FILTER=YES,PREFIX=F_\">"
    "<params VALUES=\"INCOME:ALL;EXPENSE_CODE:ALL_EXPENSE\"/></editor></param>"
    "</report>";

class UserActions : public ::testing::Test {
 protected:
  UserActions() : session(DbOptions(dir)) {}
  ordered_json Open(const std::string& report, ordered_json options = ordered_json::object()) {
    return session.Handle({{"cmd", "open"}, {"report", report}, {"options", options}});
  }
  // The three fixed keys are written after the caller's fields, so fields can add to a request but
  // not replace its command, component or action.
  ordered_json Act(const std::string& component, const std::string& action,
                   ordered_json fields = ordered_json::object()) {
    fields["cmd"] = "action";
    fields["component"] = component;
    fields["action"] = action;
    return session.Handle(fields);
  }
  // Throws when the answer has no xml text, so an error answer to the command is not taken for an
  // empty document.
  std::string Xml(const char* command) { return session.Handle({{"cmd", command}})["xml"]; }
  ordered_json Value(const std::string& name) {
    return session.Handle({{"cmd", "getValue"}, {"name", name}})["value"];
  }
  // The node of the tree with that name, first in depth-first order.
  ordered_json Node(const std::string& name) {
    // A stack replaces recursion. Children are pushed in reverse, so the first child is popped
    // first and the walk follows the order of the tree. That matters because names such as edtDict
    // repeat and the first match is returned. Each call asks for a new tree, so the result
    // reflects the latest state.
    std::vector<ordered_json> pending{session.Handle({{"cmd", "tree"}})["tree"]};
    while (!pending.empty()) {
      ordered_json node = pending.back();
      pending.pop_back();
      if (node["name"] == name) return node;
      for (auto it = node["children"].rbegin(); it != node["children"].rend(); ++it)
        pending.push_back(*it);
    }
    // No such node gives null, and reading a field of it gives null again, so a comparison with an
    // expected value fails instead of the test crashing.
    return nullptr;
  }

  TTempDir dir;
  TSession session;
};

TEST_F(UserActions, ADropFromAnotherListOfTheSameKindDoesNothing) {
  ASSERT_EQ(Open(kReport)["ok"], true);
  for (const char* kind : {"CheckListMoving", "ListMoving"}) {
    const std::string prefix = std::string(kind) == "ListMoving" ? "L" : "C";
    const std::string a = prefix + "A", b = prefix + "B";
    // Component names are the parameter's name followed by a part for the editor, with inner
    // controls after a dot: CACheckListMoving.chkList, LAListMoving.listBox.
    const std::string listA = a + kind + (prefix == "L" ? ".listBox" : ".chkList");
    const std::string listB = b + kind + (prefix == "L" ? ".listBox" : ".chkList");
    SCOPED_TRACE(kind);
    const ordered_json before = {Value(a), Value(b)};
    // Takes the first and the last line of the longer list. Index 4 has no counterpart in the
    // target list of three, so a drop that applied the index to the wrong list would not go
    // unnoticed.
    for (int from : {0, 4}) {
      const ordered_json answer =
          Act(listA, "drag", {{"index", from}, {"target", listB}, {"toIndex", 2}});
      EXPECT_EQ(answer["ok"], true) << answer;
      // The drop is not an error: as with a real mouse it is simply without effect, so ok is true
      // and no change is reported.
      EXPECT_EQ(answer["changes"], ordered_json::array());
      EXPECT_EQ((ordered_json{Value(a), Value(b)}), before);
    }
    // Inside its own list the drag still moves the line.
    EXPECT_EQ(Act(listB, "drag", {{"index", 0}, {"toIndex", 2}})["ok"], true);
    EXPECT_NE(Value(b), before[1]);
  }
}

TEST_F(UserActions, APasteIsRefusedWhereTypingIsAndGoesThroughTheSameChecks) {
  ASSERT_EQ(Open(kReport, {{"read-only", "SIGNER"}, {"masked-codes", false}})["ok"], true);
  const std::string task = Xml("task");
  const std::string row = "KBKKBKGroup_kbkFrame_0.edtDict";
  struct Case {
    std::string component;
    std::string text;
    std::string error;  // empty: the paste is taken, but what typing refuses is undone
  };
  // The first six rows name controls that take no paste: edits that are read-only by option or by
  // design, a check box, a label and a hidden edit. The last three go to an editable code row and
  // answer ok, but typing would refuse 01234, the trailing dot and the five digits of 02001, so
  // the field returns to what it was.
  for (const Case& c : std::vector<Case>{
           {"SIGNEREdit", "Петров", "SIGNEREdit: cannot paste into a read-only edit"},
           {"FILES_FileUpload.edtFiles", "/etc/passwd", "cannot paste into a read-only edit"},
           {"KBKKBKGroup_kbkFrame_0.chk", "кроме всего", "setText: chk is a TCheckBox"},
           {"KBKKBKGroup_kbkFrame_0.lblCaption", "Код", "setText: lblCaption is a TLabel"},
           {"CODESKBKTab.ExpenseFilterFrame_ExpSheet.__kbkFrame_0.edtDict", "0100",
            "hidden control"},
           {"IncSheet_SheetValuesViewer.edtValues", "КФСР 0100", "read-only edit"},
           {row, "01234", ""},
           {row, "0100.", ""},
           {row, "0100,02001", ""},
       }) {
    SCOPED_TRACE(c.component + " <- " + c.text);
    const ordered_json answer = Act(c.component, "setText", {{"text", c.text}});
    if (c.error.empty()) {
      EXPECT_EQ(answer["ok"], true) << answer;
    } else {
      EXPECT_EQ(answer["ok"], false);
      EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer;
    }
    // The same snapshot holds for each row, since neither a refused nor an undone paste may reach
    // the task.
    EXPECT_EQ(Xml("task"), task);
  }
  // What typing takes, a paste takes, with the change notifications of typed text.
  const ordered_json answer = Act(row, "setText", {{"text", "0100"}});
  EXPECT_EQ(answer["changes"], ordered_json({"KBK"}));
  EXPECT_NE(Xml("task").find("KFSR=\"0100\""), std::string::npos) << Xml("task");
}

TEST_F(UserActions, AMenuItemOfADisabledControlCannotBePickedByAnyAction) {
  ASSERT_EQ(Open(kReport, {{"read-only", {"ORGS", "CA"}}})["ok"], true);
  const ordered_json before = {Value("ORGS"), Value("CA")};
  // A read-only list is a disabled control, and its menu items have names of their own under it.
  // Addressing the item directly must not get round the state of the list that owns the menu.
  for (const char* item : {"ORGSCheckList.N1", "CACheckListMoving.N1"}) {
    SCOPED_TRACE(item);
    const ordered_json answer = Act(item, "click");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find("disabled control"), std::string::npos) << answer;
  }
  // The second way to the same item, by naming the list and picking from its menu, is refused too.
  EXPECT_EQ(Act("ORGSCheckList", "menuItem", {{"item", "N1"}})["ok"], false);
  EXPECT_EQ((ordered_json{Value("ORGS"), Value("CA")}), before);

  session.Handle({{"cmd", "readOnly"}, {"name", "ALL"}, {"on", false}});
  // With the list enabled again the same click works: N1 ticks all five lines, which is reported
  // as one change of CA and not as five.
  EXPECT_EQ(Act("CACheckListMoving.N1", "click")["changes"], ordered_json({"CA"}));
  EXPECT_EQ(Value("CA"), "CA0=1,CA1=1,CA2=1,CA3=1,CA4=1");
}

// Every action list of the package follows the state its OnUpdate reads after each request.
TEST_F(UserActions, TheActionsUpdateRunsAfterEveryRequest) {
  const std::string grid =
      "<param name=\"ROWS\" caption=\"Строки\"><editor kind=\"grid\"><params>"
      "<REPFIELD FIELD_NAME=\"NAME\" CAPTION=\"Имя\" FIELD_TYPE=\"0\" MAX_LENGTH=\"20\"/>"
      "</params></editor></param>";
  std::string report = kReport;
  // Puts the extra parameter just before the closing tag, so the grid is added for this test
  // without touching the shared report text.
  report.insert(report.rfind("</report>"), grid);
  // The option splits at the first equals sign, into the parameter UNITS and the value DIVIDE=7.
  // No unit in the list has the divisor 7, so the form opens with none selected.
  ASSERT_EQ(Open(report, {{"set", "UNITS=DIVIDE=7"}})["ok"], true);
  auto enabled = [&](const std::string& name) { return Node(name)["enabled"]; };
  // No unit selected: neither rename nor default name, and the buttons follow.
  EXPECT_EQ(enabled("actEdit"), false);
  EXPECT_EQ(enabled("actDefValue"), false);
  EXPECT_EQ(enabled("sbEditSave"), false);
  EXPECT_EQ(Act("UNITS_DividerEdit.cmbDivider", "selectItem", {{"index", 1}})["ok"], true);
  EXPECT_EQ(enabled("actEdit"), true);
  EXPECT_EQ(enabled("sbDefValue"), true);
  // Setting the value by request, with no user action, must disable the actions again as well.
  session.Handle({{"cmd", "setValue"}, {"name", "UNITS"}, {"value", "DIVIDE=7"}});
  EXPECT_EQ(enabled("actEdit"), false);
  // The upload's actions have no update and stay enabled; the grid's follow its records.
  EXPECT_EQ(enabled("actOpen"), true);
  EXPECT_EQ(enabled("EditAction"), false);
  // Adding a record through setXml is what makes the grid's edit action available; before it the
  // grid was empty.
  session.Handle({{"cmd", "setXml"}, {"name", "ROWS"}, {"xml", "<rows><row NAME=\"a\"/></rows>"}});
  EXPECT_EQ(enabled("EditAction"), true);
}

TEST_F(UserActions, TheTreeShowsWhatTheUserSeesAndWhatDecidesBehaviour) {
  ASSERT_EQ(Open(kReport, {{"masked-codes", true}})["ok"], true);
  const ordered_json row = Node("edtDict");
  EXPECT_TRUE(row.contains("editMask") && row.contains("editText")) << row;
  EXPECT_EQ(Node("chkList")["dragMode"], "dmAutomatic");
  // Resting the mouse on the control brings up its hint, which the tree reports on the form node
  // and not on the control.
  EXPECT_EQ(Act("UNITS_DividerEdit.edtScale", "mouseMove", {{"x", 3}, {"y", 3}})["ok"], true);
  EXPECT_EQ(Node("ReportForm")["hintWindow"], "Разрядность");
  // Without "on" the command turns read-only on; passing false below turns it off. Meanwhile the
  // list stops starting drags by itself, which shows as dmManual.
  session.Handle({{"cmd", "readOnly"}, {"name", "ALL"}});
  EXPECT_EQ(Node("chkList")["dragMode"], "dmManual");
  EXPECT_EQ(Node("lblCaption")["fontName"], "Tahoma");
  session.Handle({{"cmd", "readOnly"}, {"name", "ALL"}, {"on", false}});
  Act("SIGNEREdit", "type", {{"text", "Ив"}});
  // After typing two characters the caret stands behind them, and Shift+Left extends the selection
  // back over one. Start 1 and length 1 count characters, not UTF-8 bytes, and the tree gives both
  // as strings.
  Act("SIGNEREdit", "keyPress", {{"key", "Left"}, {"shift", true}});
  EXPECT_EQ(Node("SIGNEREdit")["selStart"], "1");
  EXPECT_EQ(Node("SIGNEREdit")["selLength"], "1");
}

TEST_F(UserActions, TheSpinButtonsStepTheScaleWithinItsRange) {
  ASSERT_EQ(Open(kReport, {{"set", "UNITS=DIVIDE=1000,SCALE=3"}})["ok"], true);
  const std::string scale = "UNITS_DividerEdit.edtScale";
  // The steps continue from the scale of 3 set at opening. At the upper end of 5 another spinUp
  // still answers ok but leaves the value, and the step down then starts from 5, not from a
  // counter that ran past it.
  for (const auto& [action, value] : std::vector<std::pair<const char*, const char*>>{
           {"spinUp", "4"}, {"spinUp", "5"}, {"spinUp", "5"}, {"spinDown", "4"}}) {
    SCOPED_TRACE(std::string(action) + " -> " + value);
    EXPECT_EQ(Act(scale, action)["ok"], true);
    EXPECT_EQ(Node("edtScale")["text"], value);
  }
  // A combo box has no spin buttons, so this is an error and not a step through its units.
  EXPECT_EQ(Act("UNITS_DividerEdit.cmbDivider", "spinUp")["ok"], false);
  session.Handle({{"cmd", "readOnly"}, {"name", "UNITS"}});
  EXPECT_EQ(Act(scale, "spinDown")["ok"], false);
  EXPECT_EQ(Node("edtScale")["text"], "4");
}

TEST_F(UserActions, TheTaskLeavesTheFocusedFieldFirst) {
  ASSERT_EQ(Open(kReport, {{"set", "UNITS=DIVIDE=1000"}})["ok"], true);
  // setText leaves the focus in the field and its raw text in place. The live requests below have
  // to come before the plain task, which leaves the field and so ends this state.
  EXPECT_EQ(Act("UNITS_DividerEdit.edtScale", "setText", {{"text", "2225"}})["ok"], true);
  // A live view keeps the focus: the field is not left, its value not brought into range yet.
  for (const char* command : {"task", "profile"}) {
    const ordered_json live = session.Handle({{"cmd", command}, {"keepFocus", true}});
    EXPECT_NE(live["xml"].get<std::string>().find("SCALE=\"2225\""), std::string::npos) << live;
  }
  // Leaving the field runs its exit, which brings 2225 down to the largest scale, 5.
  EXPECT_NE(Xml("task").find("SCALE=\"5\""), std::string::npos) << Xml("task");
}

TEST_F(UserActions, AnOpenThatMeetsADialogOpensNothingAndSaysWhatTheDialogSaid) {
  // The two commas in a row leave an empty code name between KFSR and KCSR. The editor objects to
  // it with a message dialog while the form is still being built.
  const std::string report =
      "<report name=\"bad\"><param name=\"KBK\" caption=\"Коды\"><editor kind=\"kbkgroup\">"
      "<params VALUES=\"KFSR,,KCSR\"/></editor></param></report>";
  ordered_json answer = Open(report);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(answer["dialog"]["kind"], "message");
  EXPECT_NE(answer.value("error", "").find("TkbkFilterFrame.init: code name ''"), std::string::npos)
      << answer;
  EXPECT_EQ(session.Handle({{"cmd", "tree"}})["error"], "no report is open");
  // The answer option holds JSON as text, not as an object, in the same form the --answer flag
  // takes below. Answering the message does not rescue the open: it still fails, and the error
  // repeats the text of the message.
  answer = Open(report, {{"answer", R"({"message": 1})"}});
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer.value("error", "").find("Operation aborted after the message dialog"),
            std::string::npos)
      << answer;
  EXPECT_NE(answer.value("error", "").find("code name ''"), std::string::npos) << answer;

  // The command line says the same.
  const std::string file = dir.Write("bad.xml", report);
  // With no answer the program exits with 1 and prints both the kind of dialog and its text to the
  // error stream.
  TRun run = RunRepform(dir, {"task", file, "--db", dir.File("s.db")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("no answer for the message dialog"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("code name ''"), std::string::npos) << run.err;
  run = RunRepform(dir, {"task", file, "--db", dir.File("s.db"), "--answer", R"({"message": 1})"});
  EXPECT_NE(run.err.find("Operation aborted after the message dialog"), std::string::npos)
      << run.err;
}

}  // namespace

namespace {

// Every action of the protocol, with fields that fit the component it is tried on.
std::vector<ordered_json> ActionsFor(const ordered_json& node) {
  // Lists are dragged by line index, other controls by points. The flag also guards the look at
  // node["items"] further down: reading an absent key of a const object is undefined in this JSON
  // library.
  const bool lines = node.contains("items");
  ordered_json drag = lines ? ordered_json{{"index", 0}, {"toIndex", 1}}
                            : ordered_json{{"fromX", 2}, {"fromY", 2}, {"x", 4}, {"y", 4}};
  drag["action"] = "drag";
  std::vector<ordered_json> actions = {
      {{"action", "click"}},
      {{"action", "dblClick"}},
      {{"action", "setText"}, {"text", "1"}},
      {{"action", "type"}, {"text", "1"}},
      {{"action", "keyPress"}, {"key", "1"}},
      {{"action", "keyPress"}, {"key", "Backspace"}},
      {{"action", "keyPress"}, {"key", "Delete"}},
      {{"action", "keyPress"}, {"key", "Down"}},
      {{"action", "keyPress"}, {"key", "Space"}},
      {{"action", "keyPress"}, {"key", "Tab"}},
      {{"action", "enter"}},
      {{"action", "exit"}},
      {{"action", "checkItem"}, {"index", 0}},
      {{"action", "selectItem"}, {"index", lines && !node["items"].empty() ? 1 : 0}},
      drag,
      {{"action", "mouseMove"}, {"x", 2}, {"y", 2}},
      {{"action", "menuItem"}, {"item", "N1"}},
      {{"action", "selectTab"}, {"index", 1}},
      {{"action", "spinUp"}},
      {{"action", "spinDown"}},
  };
  return actions;
}

// A component the user cannot reach: hidden or disabled, itself or through an owner above it.
bool Unreachable(const ordered_json& node) {
  // A node without these properties counts as visible and enabled. Only the node itself is looked
  // at; the walk in the test below passes the state of the owners down to it.
  return node.value("visible", true) == false || node.value("enabled", true) == false;
}

}  // namespace

// Every action on every component of every editor kind: on a read-only editor it changes
// nothing, and on a hidden or disabled control (or an item of its menu) it is an error.
TEST_F(UserActions, EveryActionIsRefusedWhereThePersonIsRefused) {
  const std::string sample = Sample("all_editors.xml");
  // The read-only pass tries each component and expects no change anywhere. The editable pass
  // tries just the unreachable ones, since actions on the others are meant to change things.
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    ASSERT_EQ(Open(sample)["ok"], true);
    if (readOnly) session.Handle({{"cmd", "readOnly"}, {"name", "ALL"}});
    const std::string state = Xml("task") + Xml("profile");
    // Each component by the path of its owners' names, which names it alone.
    struct TPending {
      ordered_json node;
      std::string path;
      bool unreachable;
    };
    std::vector<TPending> pending;
    // The walk starts at the children of the form, so the form's own name is no part of a path.
    // The tree is read once: reachability is judged by this snapshot, not by what later actions
    // do.
    const ordered_json tree = session.Handle({{"cmd", "tree"}})["tree"];
    for (const ordered_json& editor : tree["children"])
      pending.push_back({editor, editor["name"], Unreachable(editor)});
    int refused = 0;
    while (!pending.empty()) {
      // The entry is copied, not referenced. pop_back destroys the original, and the pushes below
      // may move the vector's storage.
      const auto [node, path, unreachable] = pending.back();
      pending.pop_back();
      // An unreachable owner makes everything under it unreachable, even where the child itself is
      // visible and enabled.
      for (const ordered_json& child : node["children"])
        pending.push_back({child, path + "." + child["name"].get<std::string>(),
                           unreachable || Unreachable(child)});
      if (!readOnly && !unreachable) continue;  // an editable form's reachable parts may change
      for (ordered_json action : ActionsFor(node)) {
        const std::string what = path + " " + action.dump();
        action["cmd"] = "action";
        action["component"] = path;
        const ordered_json answer = session.Handle(action);
        if (unreachable) {
          EXPECT_EQ(answer["ok"], false) << what << " -> " << answer;
          ++refused;
        }
        // An error answer may carry no list of changes, and the default counts as an empty one.
        // This holds in both passes, whether the action was refused or just had no effect.
        EXPECT_EQ(answer.value("changes", ordered_json::array()), ordered_json::array()) << what;
      }
      if (readOnly) {
        // Compared after each component, so a failure names the one that changed something. The
        // editable pass sends nothing but actions that must be refused, and one comparison at the
        // end is enough for it.
        ASSERT_EQ(Xml("task") + Xml("profile"), state) << path;
      }
    }
    // Guards against a sample without hidden or disabled parts, for which the loop would pass
    // without testing a refusal.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(Xml("task") + Xml("profile"), state);
  }
}

namespace {

// Random user actions with fields a person could give: texts, keys, lines, points.
class TRandomUser {
 public:
  // The same seed replays the same actions, provided the picks are made in the same number and
  // order, since each one advances the generator. Adding an action, a text or a further call to
  // Below therefore changes what the listed seeds do.
  explicit TRandomUser(unsigned seed) : fRandom(seed) {}

  ordered_json Action(const std::string& component) {
    static const char* const kActions[] = {"click",      "dblClick", "setText",  "type",
                                           "keyPress",   "enter",    "exit",     "checkItem",
                                           "selectItem", "drag",     "menuItem", "selectTab"};
    static const char* const kTexts[] = {"0100",      "01", "1",    "0100.", "0100,0200",
                                         "абв \"x\"", "",   "-244", "2.2.5"};
    static const char* const kKeys[] = {"1", "0", ".", ",", "Backspace", "Enter", "Escape", "a"};
    ordered_json action = {{"cmd", "action"}, {"component", component}, {"action", Pick(kActions)}};
    const std::string name = action["action"];
    if (name == "setText" || name == "type") action["text"] = Pick(kTexts);
    if (name == "keyPress") action["key"] = Pick(kKeys);
    if (name == "checkItem" || name == "selectItem" || name == "selectTab")
      action["index"] = Below(6) - 1;
    if (name == "drag") {
      action["index"] = Below(5);
      action["toIndex"] = Below(5);
    }
    if (name == "menuItem") action["item"] = Below(2) ? "N1" : "N2";
    return action;
  }

  // An answer of the kind the dialog asks for: a choice or a cancel.
  ordered_json Answer(const ordered_json& dialog, const std::string& file) {
    const std::string kind = dialog["kind"];
    // One answer in four is a cancel, which is sent as null under the key of the dialog's kind.
    const bool cancel = Below(4) == 0;
    // Braces around file make a JSON array of one path, as the open dialog may return several
    // files. The input answer below uses parentheses instead and stays a plain string.
    if (kind == "open") return {{"open", cancel ? ordered_json(nullptr) : ordered_json{file}}};
    if (kind == "font")
      return {{"font", cancel ? ordered_json(nullptr)
                              : ordered_json{{"name", "Arial"}, {"size", 8 + Below(10)}}}};
    if (kind == "input")
      return {{"input", cancel ? ordered_json(nullptr) : ordered_json(Pick(kNames))}};
    if (kind == "form")
      return {{"form", cancel ? ordered_json(nullptr) : ordered_json{{"NAME", Pick(kNames)}}}};
    return {{"message", 1}};
  }

  // Both ends of the distribution are inclusive, hence n - 1: Below(4) gives 0 to 3. n must be at
  // least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(fRandom); }
  template <size_t N>
  const char* Pick(const char* const (&from)[N]) {
    return from[Below(static_cast<int>(N))];
  }

 private:
  static constexpr const char* kNames[] = {"Имя", "Второе имя", "x"};
  std::mt19937 fRandom;
};

// The paths of every component below node, as the tree names them owner by owner.
void Paths(const ordered_json& node, const std::string& path, std::vector<std::string>& out) {
  // Adds the node itself before its children, so the panel that was passed in is among the
  // components acted on.
  out.push_back(path);
  for (const ordered_json& child : node["children"])
    Paths(child, path + "." + child["name"].get<std::string>(), out);
}

}  // namespace

// After any sequence of user actions on an editor, saving the profile and opening the form
// again with it writes the same task. Seeds that found a fault stay in the table.
TEST_F(UserActions, AProfileRoundTripAfterAnyActionsWritesTheSameTask) {
  const std::string sample = Sample("all_editors.xml");
  const std::string file = dir.Write("data.csv", "a;b\n1;2\n");
  ASSERT_EQ(Open(sample)["ok"], true);
  // The names are collected once and used for each reopened form, which works because the same
  // sample builds the same components.
  const ordered_json tree = session.Handle({{"cmd", "tree"}})["tree"];
  for (const ordered_json& panel : tree["children"]) {
    std::vector<std::string> components;
    Paths(panel, panel["name"], components);
    // Seed 3 found a decimal-places field typed out of range reaching the task unclamped.
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(panel["name"].get<std::string>() + " seed " + std::to_string(seed));
      ASSERT_EQ(Open(sample)["ok"], true);
      TRandomUser user(seed);
      for (int step = 0; step < 30; ++step) {
        ordered_json action =
            user.Action(components[user.Below(static_cast<int>(components.size()))]);
        // The first try goes without an answer. If a dialog comes up, nothing has been changed
        // yet, so the same action can be sent again with an answer of the kind just asked for.
        // Refused actions are not failures here; they are part of the random play.
        ordered_json answer = session.Handle(action);
        if (answer.contains("dialog")) {
          action["answer"] = user.Answer(answer["dialog"], file);
          answer = session.Handle(action);
        }
        // One answer has to be enough for any of these actions. A second dialog would leave the
        // step undone, so the run stops and prints the action.
        ASSERT_FALSE(answer.contains("dialog")) << action << " -> " << answer;
      }
      // The task is read first. It leaves the focused field, so a value still being typed is
      // brought into range before the profile is saved.
      const std::string task = Xml("task");
      const std::string profile = dir.Write("profile.xml", Xml("profile"));
      // The profile option takes the path of a file. The form is built anew with it, so whatever
      // the profile failed to record would show as a difference in the task.
      ASSERT_EQ(Open(sample, {{"profile", profile}})["ok"], true);
      EXPECT_EQ(Xml("task"), task);
    }
  }
}

// Named keys in every kind of control: each does what the key does there, through the checks
// of the person's own input.
TEST_F(UserActions, KeysDoWhatThePersonsKeysDo) {
  struct Case {
    const char* what;
    const char* sample;
    std::vector<ordered_json> steps;  // requests; the last one's answer is checked
    ordered_json want;  // {"error": part}, {"dialog": kind}, {"param", "value"} or {"node",
                        // "field", "value"}
  };
  const auto key = [](const char* component, const char* name, ordered_json flags = {}) {
    ordered_json action = {{"cmd", "action"}, {"component", component}, {"action", "keyPress"}};
    action["key"] = name;
    // The default {} makes a null, not an empty object, and update throws on null, so the flags
    // are merged only when some were given.
    if (flags.is_object()) action.update(flags);
    return action;
  };
  const auto act = [](const char* component, const char* action, ordered_json fields) {
    fields.update({{"cmd", "action"}, {"component", component}, {"action", action}});
    return fields;
  };
  const ordered_json shift = {{"shift", true}};
  const char* const all = "all_editors.xml";
  const char* const signer = "SIGNEREdit";
  const char* const row = "KBKKBKGroup_kbkFrame_0.edtDict";
  const char* const scale = "UNITS_DividerEdit.edtScale";
  // Sample values to follow: "abc" with Shift+Left twice selects "bc", and typing x leaves "ax".
  // Home and Delete turn "0100,0200" into "100,0200". A 9 typed as the scale goes past the limit,
  // and Tab leaves the field, which brings it to 5. Read-only shows differently by control: an
  // edit reports "read-only", a check list "disabled".
  for (const Case& c : std::vector<Case>{
           {"Delete at the caret",
            all,
            {act(signer, "type", {{"text", "abc"}}), key(signer, "Home"), key(signer, "Delete")},
            {{"param", "SIGNER"}, {"value", "bc"}}},
           {"Shift+Left selects, typing replaces",
            all,
            {act(signer, "type", {{"text", "abc"}}), key(signer, "Left", shift),
             key(signer, "Left", shift), act(signer, "type", {{"text", "x"}})},
            {{"param", "SIGNER"}, {"value", "ax"}}},
           {"Delete in a read-only edit",
            all,
            {{{"cmd", "readOnly"}, {"name", "SIGNER"}}, key(signer, "Delete")},
            {{"error", "read-only"}}},
           {"Enter in a code row opens its look-up",
            all,
            {key(row, "Enter")},
            {{"dialog", "form"}}},
           {"Delete in a code row",
            all,
            {key(row, "Home"), key(row, "Delete")},  // the row starts with "0100,0200"
            {{"node", "edtDict"}, {"field", "text"}, {"value", "100,0200"}}},
           {"Down in a check list",
            all,
            {act("ORGSCheckList", "selectItem", {{"index", 0}}), key("ORGSCheckList", "Down")},
            {{"node", "ORGSCheckList"}, {"field", "itemIndex"}, {"value", 1}}},
           {"Space in a check list",
            all,
            {act("ORGSCheckList", "selectItem", {{"index", 1}}), key("ORGSCheckList", "Space")},
            {{"param", "ORGS"}, {"value", "1,2,3"}}},
           {"Space in a read-only check list",
            all,
            {{{"cmd", "readOnly"}, {"name", "ORGS"}}, key("ORGSCheckList", "Space")},
            {{"error", "disabled"}}},
           {"Down in an ordered check list enables moving up",
            all,
            {act("FIELDSCheckListMoving.chkList", "selectItem", {{"index", 0}}),
             key("FIELDSCheckListMoving.chkList", "Down")},
            {{"node", "UpButton"}, {"field", "enabled"}, {"value", true}}},
           {"End in an ordered list",
            all,
            {act("GROUPINGListMoving.listBox", "selectItem", {{"index", 0}}),
             key("GROUPINGListMoving.listBox", "End")},
            {{"node", "listBox"}, {"field", "itemIndex"}, {"value", 3}}},
           {"Down in the grid",
            "grid.xml",
            {act("Grid", "selectItem", {{"index", 0}}), key("Grid", "Down")},
            {{"node", "Grid"}, {"field", "itemIndex"}, {"value", 1}}},
           {"Down in the divider's units",
            all,
            {key("UNITS_DividerEdit.cmbDivider", "Down")},
            {{"param", "UNITS"}, {"value", "DIVIDE=1000000,CAPTION=млн. руб.,SCALE=2"}}},
           {"Up in the decimal places",
            all,
            {key(scale, "Up")},
            {{"param", "UNITS"}, {"value", "DIVIDE=1000,CAPTION=тыс. руб.,SCALE=3"}}},
           {"Tab leaves a field through its exit",
            all,
            {act(scale, "type", {{"text", "9"}}), key(scale, "Tab")},
            {{"param", "UNITS"}, {"value", "DIVIDE=1000,CAPTION=тыс. руб.,SCALE=5"}}},
           {"Tab moves the focus on",
            all,
            {key(signer, "Tab")},
            {{"node", "ReportForm"},
             {"field", "activeControl"},
             {"value", "ORGSPanel.ORGSCheckList"}}},
           {"Shift+Tab moves it back",
            all,
            {key("ORGSCheckList", "Tab", shift)},
            {{"node", "ReportForm"},
             {"field", "activeControl"},
             {"value", "SIGNERPanel.SIGNEREdit"}}},
           {"a key name it does not know", all, {key(signer, "F5")}, {{"error", "key name"}}},
           {"flags with a character", all, {key(signer, "a", shift)}, {{"error", "character"}}},
       }) {
    SCOPED_TRACE(c.what);
    // Each case opens its sample again, so values, focus and selection from one case do not reach
    // the next.
    ASSERT_EQ(Open(Sample(c.sample))["ok"], true);
    ordered_json answer;
    // Only the answer to the last step is kept and checked. A preparing step that failed shows up
    // through the final value.
    for (const ordered_json& step : c.steps) answer = session.Handle(step);
    if (c.want.contains("error")) {
      EXPECT_EQ(answer["ok"], false);
      EXPECT_NE(answer.value("error", "").find(c.want["error"].get<std::string>()),
                std::string::npos)
          << answer;
      continue;
    }
    // An unanswered dialog also counts as ok, so the dialog cases pass through this check before
    // their kind is compared.
    ASSERT_EQ(answer["ok"], true) << answer;
    if (c.want.contains("dialog")) {
      EXPECT_EQ(answer["dialog"]["kind"], c.want["dialog"]);
    } else if (c.want.contains("param")) {
      EXPECT_EQ(Value(c.want["param"]), c.want["value"]);
    } else {
      // Node returns the first component of that name in the tree, so edtDict here means the first
      // code row, the one the keys were sent to.
      EXPECT_EQ(Node(c.want["node"])[c.want["field"].get<std::string>()], c.want["value"]);
    }
  }
}
