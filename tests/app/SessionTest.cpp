/*
 * Feeds JSON requests to a report session and checks the JSON answers, entering through the
 * program's session command over stdin, Handle with a value, HandleLine with one line of text and
 * Run with a stream. The open report and its values persist between requests, so the order of
 * requests within a test matters. A failing request answers "ok": false with an "error", and the
 * session goes on serving. An action that raises a dialog either returns a description of it or
 * uses up the "answer" sent with the request. Both fixtures keep the session's database in their
 * temporary directory, so saved profiles outlive a reopened report.
 */
#include "app/Session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "AppTestSupport.h"

namespace {

using nlohmann::ordered_json;

// The session takes a report either as this XML text or as a path: the first test writes it to a
// file, while the Session fixture sends the text itself. SIGNER gives a plain text value and FNT
// one that is changed through the font dialog.
const char* const kReport = R"(<report name="r" caption="Отчёт">
  <param name="SIGNER" caption="Подпись"><editor kind="edit"/></param>
  <param name="FNT" caption="Шрифт"><editor kind="fontedit"/></param>
</report>)";

// Parses each line as one JSON document. parse throws on an empty or broken line, so stray output
// between answers fails the calling test. A newline at the very end adds no extra element, because
// getline finds nothing after it.
std::vector<ordered_json> Lines(const std::string& text) {
  std::vector<ordered_json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(ordered_json::parse(line));
  return lines;
}

TEST(SessionProtocol, AScriptedSessionOverStdin) {
  TTempDir dir;
  const std::string report = dir.Write("r.xml", kReport);
  // The checks below index the answers by position in this array, so inserting a request shifts
  // them. The font button is clicked twice: the first click has no answer and must only describe
  // the dialog, the second carries the font to take.
  const ordered_json requests[] = {
      {{"cmd", "open"}, {"report", report}, {"id", 7}},
      {{"cmd", "action"}, {"component", "SIGNEREdit"}, {"action", "type"}, {"text", "Ив"}},
      {{"cmd", "action"}, {"component", "btnFontChange"}, {"action", "click"}},
      {{"cmd", "task"}},
      {{"cmd", "action"},
       {"component", "btnFontChange"},
       {"action", "click"},
       {"answer", {{"font", {{"name", "Times New Roman"}, {"size", 12}, {"style", {"bold"}}}}}}},
      {{"cmd", "task"}},
      {{"cmd", "changes"}},
      {{"cmd", "profile"}},
  };
  std::string input;
  // The second newline puts a blank line after each request. Blank lines get no answer, which the
  // size check below proves: eight requests must give eight answers, not sixteen.
  for (const ordered_json& request : requests) input += request.dump() + "\n\n";
  const TRun run = RunRepform(dir, {"session", "--db", dir.File("s.db")}, input);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<ordered_json> answers = Lines(run.out);
  ASSERT_EQ(answers.size(), std::size(requests));
  for (const ordered_json& answer : answers) EXPECT_EQ(answer["ok"], true) << answer;

  EXPECT_EQ(answers[0]["id"], 7);
  EXPECT_EQ(answers[0]["params"], ordered_json({"SIGNER", "FNT"}));
  // Typing notifies once per character, not per byte or per action: "Ив" is two characters (four
  // bytes in UTF-8) and gives SIGNER twice.
  EXPECT_EQ(answers[1]["changes"], ordered_json({"SIGNER", "SIGNER"}));
  EXPECT_EQ(answers[2]["dialog"]["kind"], "font");
  EXPECT_TRUE(answers[2]["dialog"]["font"].contains("name"));
  // The unanswered dialog changed nothing; the answered one did.
  EXPECT_EQ(answers[3]["xml"].get<std::string>().rfind("<task SIGNER=\"Ив\">", 0), 0u);
  const std::string task = answers[5]["xml"];
  EXPECT_NE(task, answers[3]["xml"].get<std::string>());
  // The style list ["bold"] of the request comes out as FST="1", and the size 12 as FSIZE="12".
  EXPECT_NE(task.find("FN=\"Times New Roman\" FSIZE=\"12\" FST=\"1\""), std::string::npos) << task;
  // The changes command lists the notifications since the report was opened, repeats kept and in
  // order: two from typing, then one from the answered font dialog. The unanswered click added
  // none.
  EXPECT_EQ(answers[6]["changes"], ordered_json({"SIGNER", "SIGNER", "FNT"}));
  const std::string profile = answers[7]["xml"];
  // rfind with position 0 can match only at the start of the string, so comparing it with 0 is a
  // prefix test. The rest of the profile, after the opening of the FONT element, is left
  // unchecked.
  EXPECT_EQ(
      profile.rfind("<profile><field name=\"SIGNER\" value=\"Ив\"/><field name=\"FNT\"><FONT ", 0),
      0u)
      << profile;
}

class Session : public ::testing::Test {
 protected:
  Session() : session(DbOptions(dir)) {}
  // Returns the answer unchecked, so callers assert on it. Opening again replaces the report that
  // was open and starts with fresh values, and the user option decides whose saved profiles the
  // later requests see.
  ordered_json Open(const std::string& user) {
    return session.Handle({{"cmd", "open"}, {"report", kReport}, {"options", {{"user", user}}}});
  }
  // The conversion to std::string throws if the answer holds no string value, so an error answer
  // ends the test here instead of passing as an empty value.
  std::string Value(const char* name) {
    return session.Handle({{"cmd", "getValue"}, {"name", name}})["value"];
  }
  // Must stay declared before session: members are built in declaration order, and the constructor
  // passes dir to DbOptions. Destruction runs in reverse, so the session is gone before the
  // directory that holds its database.
  TTempDir dir;
  TSession session;
};

// A font answer is only what the font dialog can give; anything else is an error that changes
// neither the value nor the profile, and a good answer after it is taken.
TEST_F(Session, FontAnswersTheDialogCannotGiveAreRefused) {
  ASSERT_EQ(Open("user")["ok"], true);
  // One snapshot serves the whole loop. The refused fonts all go to the same session, so a value
  // leaking from one of them would also show in the comparisons after it.
  const std::string before = session.Handle({{"cmd", "profile"}})["xml"];
  // Sizes fail when zero, negative, fractional or too large. Among the colours, 4294967296 is 2^32
  // and no longer fits 32 bits, whereas 536870912 is 2^29, which does fit and is still refused, so
  // the accepted range is narrower than the integer type.
  for (const char* font :
       {R"({"size": 0})", R"({"size": -3})", R"({"size": 2.5})", R"({"size": 5000})",
        R"({"size": 1e300})", R"({"color": 99999999999})", R"({"color": 4294967296})",
        R"({"color": 1e300})", R"({"color": 536870912})", R"({"name": ""})"}) {
    SCOPED_TRACE(font);
    const ordered_json answer = session.Handle({{"cmd", "action"},
                                                {"component", "btnFontChange"},
                                                {"action", "click"},
                                                {"answer", {{"font", ordered_json::parse(font)}}}});
    EXPECT_EQ(answer["ok"], false) << answer;
    EXPECT_NE(answer["error"].get<std::string>().find("font"), std::string::npos) << answer;
    EXPECT_EQ(session.Handle({{"cmd", "profile"}})["xml"], before);
  }
  const ordered_json good =
      session.Handle({{"cmd", "action"},
                      {"component", "btnFontChange"},
                      {"action", "click"},
                      {"answer", {{"font", {{"size", 1638}, {"color", 255}}}}}});
  EXPECT_EQ(good["ok"], true) << good;
  // The answer gives no style, which is written as FST="0". Size 1638 is accepted where 5000 was
  // refused above.
  EXPECT_NE(session.Handle({{"cmd", "profile"}})["xml"].get<std::string>().find(
                "FSIZE=\"1638\" FST=\"0\" FCI=\"255\""),
            std::string::npos);
}

TEST_F(Session, BadRequestsAnswerErrorsAndTheSessionGoesOn) {
  // Both requests are sent before any open. A known command that needs a report says that none is
  // open, while an unknown command is named as such even in this state.
  EXPECT_EQ(session.Handle({{"cmd", "task"}})["error"], "no report is open");
  EXPECT_EQ(session.Handle({{"cmd", "frobnicate"}})["error"], "unknown command 'frobnicate'");
  ASSERT_EQ(Open("user")["ok"], true);
  // Here line is the raw request text and error the beginning of the expected message, so a row
  // may leave out a tail such as the parser's own details.
  struct Case {
    std::string line;
    std::string error;
  };
  // The rows share one open report, and the order counts: the last row is an open that fails,
  // which closes that report. A row added after it would get "no report is open" instead of its
  // own error.
  for (
      const Case& c : std::vector<Case>{
          {"{\"cmd\": \"open\"", "the request is not JSON"},
          {"[1, 2]", "the request is not a JSON object"},
          {"{\"command\": \"task\"}", "the request wants a string \"cmd\""},
          {"{\"cmd\": \"frobnicate\"}", "unknown command 'frobnicate'"},
          {R"({"cmd": "action", "component": "NOSUCH", "action": "click"})",
           "no component named 'NOSUCH'"},
          {R"({"cmd": "action", "component": "SIGNEREdit", "action": "fly"})",
           "unknown action 'fly'"},
          {R"({"cmd": "action", "component": "SIGNERCaption", "action": "type", "text": "x"})",
           "type: SIGNERCaption is a TLabel, which cannot do that"},
          {R"({"cmd": "action", "component": "SIGNEREdit", "action": "checkItem", "index": 0})",
           "checkItem: SIGNEREdit is a TEdit, which cannot do that"},
          {R"({"cmd": "setValue", "name": "NOSUCH", "value": "1"})", "unknown parameter 'NOSUCH'"},
          {R"({"cmd": "setValue", "name": "SIGNER", "value": 1.5})", "a value must be"},
          {R"({"cmd": "readOnly", "name": "ALL", "on": "yes"})",
           "the request wants true or false for \"on\""},
          {R"({"cmd": "action", "component": "btnFontChange", "action": "click", "answer": {"open": []}})",
           "the font dialog came, but the next answer is for the open dialog"},
          {R"({"cmd": "open", "report": "<report name='r'><param name='A'/></report>"})",
           "report: line 1: parameter A: the <param> has no <editor> element"},
      }) {
    SCOPED_TRACE(c.line);
    // HandleLine takes and returns text, unlike Handle, so it can be given input that is not JSON.
    // Even then its answer must parse as JSON.
    const ordered_json answer = ordered_json::parse(session.HandleLine(c.line));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"].get<std::string>().rfind(c.error, 0), 0u) << answer;
  }
  // A failed open closes the report that was open, whatever it failed on; a new one works.
  EXPECT_EQ(session.Handle({{"cmd", "tree"}})["error"], "no report is open");
  for (const ordered_json& open : {
           ordered_json{{"cmd", "open"}, {"report", dir.File("missing.xml")}},
           ordered_json{{"cmd", "open"}, {"report", kReport}, {"options", {{"colour", "red"}}}},
       }) {
    // The failure before this left nothing open, so a working report is opened again each time.
    // Without it the check on tree would hold whatever the failed open did.
    ASSERT_EQ(Open("user")["ok"], true);
    EXPECT_EQ(session.Handle(open)["ok"], false);
    EXPECT_EQ(session.Handle({{"cmd", "tree"}})["error"], "no report is open") << open;
  }
  ASSERT_EQ(Open("user")["ok"], true);
  EXPECT_EQ(session.Handle({{"cmd", "setValue"}, {"name", "SIGNER"}, {"value", "ok"}})["ok"], true);
  EXPECT_EQ(Value("SIGNER"), "ok");
}

// Nested n levels deep: [[[...]]].
std::string Deep(size_t n) {
  // Deep(2) gives "[[]]". The length is 2n characters, so 100000 levels take only 200000 bytes,
  // far below the length limit, and are refused for their depth alone.
  return std::string(n, '[') + std::string(n, ']');
}

TEST_F(Session, HostileLinesAnswerErrorsAndTheSessionGoesOn) {
  ASSERT_EQ(Open("user")["ok"], true);
  const std::string deep = Deep(100000);
  struct Case {
    std::string line;
    std::string error;
  };
  // The deep text is tried under id, value, answer and options, since each could be read by
  // different code. Deep(60) inside an object, an array and the request itself makes 63 levels,
  // which passes the limit of 64 and reaches the check of the value's type. In the NUL row the
  // first object is 15 bytes long, so the NUL is byte 16, counted from 1. In the last row the run
  // of x alone fills the length limit and the text around it goes over.
  for (
      const Case& c : std::vector<Case>{
          {R"({"cmd": "tree", "id": )" + deep + "}", "the request is nested deeper than 64 levels"},
          {R"({"cmd": "setValue", "name": "SIGNER", "value": )" + deep + "}",
           "the request is nested deeper than 64 levels"},
          {R"({"cmd": "action", "component": "btnFontChange", "action": "click", "answer": )" +
               deep + "}",
           "the request is nested deeper than 64 levels"},
          {R"({"cmd": "open", "report": "x", "options": {"set": )" + deep + "}}",
           "the request is nested deeper than 64 levels"},
          {R"({"cmd": "setValue", "name": "SIGNER", "value": [{"x": )" + Deep(60) + "}]}",
           R"(a value must be a string, an integer, true, false, null or an array, not {"x":[[[[)"},
          {"{\"cmd\": \"tree\"}" + std::string(1, '\0') + "{\"cmd\": \"close\"}",
           "the request is not JSON at byte 16: a NUL character"},
          {"\x01\x02\x1b", "the request is not JSON at byte 1"},
          {" \t ", "the request is not JSON"},
          {"{\"cmd\": \"tree\", \"id\": \"" + std::string(kMaxJsonText, 'x') + "\"}",
           "the request is longer than 16 MiB"},
      }) {
    SCOPED_TRACE(c.line.substr(0, 80));
    const ordered_json answer = ordered_json::parse(session.HandleLine(c.line));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"].get<std::string>().rfind(c.error, 0), 0u)
        << answer.dump().substr(0, 300);
    // An error may quote the request, but only a short part of it: a line of 16 MiB must not come
    // back as an answer of that size.
    EXPECT_LT(answer.dump().size(), 1000u);
  }
  // Shows that SIGNER's report is still open. The close behind the NUL was not carried out, and
  // the open that was nested too deep was refused before it could close anything, unlike the
  // failed opens of the test above.
  EXPECT_EQ(session.Handle({{"cmd", "getValue"}, {"name", "SIGNER"}})["ok"], true);
  // A request handed over as a value is held to the same depth, its id too.
  ordered_json request = {{"cmd", "tree"}};
  ordered_json* level = &request["id"];
  // Builds the nesting from the outside in, without recursion. Assigning through "x" turns the
  // null or empty object at level into an object with one member, and level then moves into it. An
  // object gets no second member, so the pointer stays valid.
  for (int i = 0; i < 100000; ++i) level = &((*level)["x"] = ordered_json::object());
  const ordered_json answer = session.Handle(request);
  EXPECT_EQ(answer["error"], "the request is nested deeper than 64 levels");
  // An accepted id is repeated in the answer, as the 7 in the first test is. One that breaks the
  // depth limit is dropped, or the answer itself would be too deep.
  EXPECT_FALSE(answer.contains("id"));
}

TEST(SessionRun, EveryNonEmptyLineGetsExactlyOneAnswer) {
  TTempDir dir;
  THostOptions options;
  options.Db = dir.File("s.db");
  TSession session(options);
  // Empty: nothing, or only the CR of a CRLF line end. Everything else is a request.
  const std::string close = "{\"cmd\":\"close\"}";
  // Nine lines go in. The empty one and the lone CR get no answer. The single space, the \x01, the
  // close followed by a NUL, the 70001 nested arrays and the overlong run of spaces each get an
  // error. The first close ends in CRLF and the last has no line end, and both succeed although no
  // report is open.
  const std::string input = close + "\r\n\n\r\n \n\x01\n" + close + std::string(1, '\0') + "x\n[" +
                            Deep(70000) + "]\n" + std::string(kMaxJsonText * 2, ' ') + "\n" + close;
  std::istringstream in(input);
  std::ostringstream out;
  session.Run(in, out);
  std::vector<bool> ok;
  std::vector<std::string> errors;
  for (const ordered_json& answer : Lines(out.str())) {
    ok.push_back(answer["ok"].get<bool>());
    if (answer.contains("error")) errors.push_back(answer["error"]);
  }
  EXPECT_EQ(ok, (std::vector<bool>{true, false, false, false, false, false, true}));
  // Calling back() on an empty vector is undefined, so this has to stop the test first. The last
  // error belongs to the overlong line of spaces: it is reported by its length, not as a blank
  // line that is not JSON.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "the request is longer than 16 MiB");
}

TEST_F(Session, ARecordFormAnswerTakesTextsForEdits) {
  ASSERT_EQ(session.Handle({{"cmd", "open"}, {"report", Sample("grid.xml")}})["ok"], true);
  struct Case {
    ordered_json fields;
    std::string error;  // "" for a row added
  };
  // A number is accepted for an edit as well as a text, so SUMMA may be 5. The braces around "x"
  // make a JSON array of one element, which is refused, as is a field the form does not have.
  for (const Case& c : std::vector<Case>{
           {{{"NAME", "Новое"}, {"SUMMA", 5}}, ""},
           {{{"NAME", {"x"}}}, "form answer: NAME takes a text, not [\"x\"]"},
           {{{"NOPE", "x"}}, "form answer: the form has no field 'NOPE'"},
       }) {
    SCOPED_TRACE(c.fields.dump());
    // The click opens a record form, and the answer fills it within the same request. An added row
    // is reported as a change of the parameter EVENTS, the owner of the grid, not of the fields
    // filled in.
    const ordered_json answer = session.Handle({{"cmd", "action"},
                                                {"component", "btnNew"},
                                                {"action", "click"},
                                                {"answer", {{"form", c.fields}}}});
    if (c.error.empty())
      EXPECT_EQ(answer["changes"], ordered_json({"EVENTS"})) << answer;
    else
      EXPECT_EQ(answer["error"], c.error);
  }
}

TEST_F(Session, RunSendsTheTaskToTheServer) {
  ASSERT_EQ(Open("alice")["ok"], true);
  const ordered_json answer = session.Handle({{"cmd", "run"}});
  ASSERT_EQ(answer["ok"], true) << answer;
  EXPECT_EQ(answer["xml"], R"(<REPORT_RUN REPFORM_NAME="r"/>)");
}

TEST_F(Session, SavedProfilesBelongToTheirUser) {
  ASSERT_EQ(Open("alice")["ok"], true);
  session.Handle({{"cmd", "setValue"}, {"name", "SIGNER"}, {"value", "Алиса"}});
  EXPECT_EQ(session.Handle({{"cmd", "saveProfile"}})["ok"], true);
  session.Handle({{"cmd", "setValue"}, {"name", "SIGNER"}, {"value", "Алиса, квартал"}});
  EXPECT_EQ(session.Handle({{"cmd", "saveProfile"}, {"profile", "квартал"}})["ok"], true);

  // Same session and same database, but another user: Alice's two profiles must be neither listed
  // nor loaded. Bob then saves one of his own, so that the list read for Alice below would show it
  // if users were mixed.
  ASSERT_EQ(Open("bob")["ok"], true);
  EXPECT_EQ(session.Handle({{"cmd", "profiles"}})["profiles"], ordered_json::array());
  const ordered_json none = session.Handle({{"cmd", "loadProfile"}});
  EXPECT_EQ(none["error"], "no saved profile of report r for user bob");
  session.Handle({{"cmd", "setValue"}, {"name", "SIGNER"}, {"value", "Боб"}});
  session.Handle({{"cmd", "saveProfile"}});

  ASSERT_EQ(Open("alice")["ok"], true);
  const ordered_json saved = session.Handle({{"cmd", "profiles"}});
  std::vector<std::string> names;  // last saved first
  for (const ordered_json& profile : saved["profiles"]) {
    names.push_back(profile["name"]);
    EXPECT_FALSE(profile["saved"].get<std::string>().empty());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"квартал", ""}));
  // Opening a report does not load a saved profile by itself: SIGNER stays empty until loadProfile
  // is sent. Without a name, that takes the profile saved last.
  EXPECT_EQ(Value("SIGNER"), "");
  EXPECT_EQ(session.Handle({{"cmd", "loadProfile"}})["ok"], true);
  EXPECT_EQ(Value("SIGNER"), "Алиса, квартал");  // the last saved
  EXPECT_EQ(session.Handle({{"cmd", "loadProfile"}, {"profile", ""}})["ok"], true);
  EXPECT_EQ(Value("SIGNER"), "Алиса, квартал");
  // Overwrites the value first, so that a loadProfile which did nothing would leave "x" and be
  // noticed.
  session.Handle({{"cmd", "setValue"}, {"name", "SIGNER"}, {"value", "x"}});
  EXPECT_EQ(session.Handle({{"cmd", "loadProfile"}, {"profile", "квартал"}})["ok"], true);
  EXPECT_EQ(Value("SIGNER"), "Алиса, квартал");
}

}  // namespace

// The reference look-ups of an expense filter, as a person reaches them: the look-up button of
// each field and Enter in it open the selection form with the server's records; choosing one,
// several or cancelling goes to the task; a read-only field opens nothing.
class ReferenceLookup : public ::testing::Test {
 protected:
  // Options reads dir while the object is still being built, which works because dir is declared,
  // and so constructed, before session.
  ReferenceLookup() : session(Options()) {
    const ordered_json open =
        session.Handle({{"cmd", "open"}, {"report", Sample("expensefilter.xml")}});
    // ASSERT macros return from the function and cannot be used in a constructor, so a failed open
    // is recorded here and the test body still runs.
    EXPECT_EQ(open["ok"], true) << open;
  }
  THostOptions Options() {
    THostOptions options;
    options.Db = dir.File("s.db");
    return options;
  }
  // A null lines cancels the selection form, and an array names the rows to choose by their full
  // text. The answer goes along with each action, even where no form is expected to open. The key
  // is sent only when given, as keyPress needs it.
  ordered_json Act(const std::string& component, const std::string& action,
                   const ordered_json& lines, const char* key = nullptr) {
    ordered_json request = {{"cmd", "action"},
                            {"component", component},
                            {"action", action},
                            {"answer", {{"form", nullptr}}}};
    if (!lines.is_null()) request["answer"]["form"] = {{"lstRows", lines}};
    if (key) request["key"] = key;
    return session.Handle(request);
  }
  std::string Task() { return session.Handle({{"cmd", "task"}})["xml"]; }
  TTempDir dir;
  TSession session;
};

TEST_F(ReferenceLookup, ChoosesOneOrSeveralRecordsAndCancelKeepsTheChoice) {
  const std::string kfsr = "__kbkFrame_0.edtDict.btnLookup";
  struct Case {
    std::string component;
    const char* action;
    ordered_json lines;
    const char* want;  // in the task
  };
  // The rows run in one session and build on each other: the second cancels the form and must
  // still find the first row's choice. The lines show codes such as 901001, but RECIPIENT gets
  // "1,12", the identifiers of the chosen records, while KFSR gets the code itself.
  for (const Case& c : std::vector<Case>{
           {"REFEDIT_RECIPIENT.edtDict.btnLookup",
            "click",
            {"901001  Администрация муниципального района",
             "907001  Комитет по управлению муниципальным имуществом"},
            R"(RECIPIENT="1,12")"},
           {"REFEDIT_RECIPIENT.edtDict.btnLookup", "click", nullptr, R"(RECIPIENT="1,12")"},
           {"REFEDIT_ESTKIND.edtDict",
            "keyPress",
            {"01  Бюджетная смета казенного учреждения"},
            R"(ESTKIND="1")"},
           {kfsr, "click", {"0100  Общегосударственные вопросы"}, R"(KFSR="0100")"},
       }) {
    SCOPED_TRACE(c.component + " " + c.lines.dump());
    const ordered_json answer = Act(c.component, c.action, c.lines,
                                    std::string(c.action) == "keyPress" ? "Enter" : nullptr);
    EXPECT_EQ(answer["ok"], true) << answer;
    const std::string task = Task();
    EXPECT_NE(task.find(c.want), std::string::npos) << task;
  }
}

TEST_F(ReferenceLookup, AReadOnlyFieldOpensNoLookup) {
  ASSERT_EQ(session.Handle({{"cmd", "readOnly"}, {"name", "ALL"}, {"on", true}})["ok"], true);
  const std::string before = Task();
  const ordered_json click = Act("REFEDIT_ESTKIND.edtDict.btnLookup", "click",
                                 {"01  Бюджетная смета казенного учреждения"});
  EXPECT_EQ(click["ok"], false) << click;
  // Enter is not required to be an error, as the click is. What counts is that the answer sent
  // along with it chose nothing and the task stayed as it was.
  const ordered_json key = Act("REFEDIT_ESTKIND.edtDict", "keyPress",
                               {"01  Бюджетная смета казенного учреждения"}, "Enter");
  EXPECT_EQ(Task(), before) << key;
}

// After leaving a reference field its text and its selection agree: a text naming records
// selects them, a text naming none is undone; a profile saved and loaded into a fresh form
// writes the same task.
TEST_F(ReferenceLookup, TypedTextBecomesTheSelectionAndSurvivesTheProfile) {
  struct Case {
    const char* component;
    const char* text;
    const char* task;     // in the task
    const char* profile;  // in the profile; nullptr: the text was undone, the profile lacks it
  };
  // Each row starts from the profile loaded at the end of the row before. The last row therefore
  // begins with PURPOSEFULGRANT="1" and ends with "", which shows that an unknown text clears the
  // selection rather than bringing back the earlier one.
  for (const Case& c : std::initializer_list<Case>{
           {"REFEDIT_ESTKIND.edtDict", "Бюджетная смета казенного учреждения", R"(ESTKIND="1")",
            R"(value="Бюджетная смета казенного учреждения")"},
           {"REFEDIT_RECIPIENT.edtDict",
            "Администрация муниципального района, Комитет по управлению муниципальным имуществом",
            R"(RECIPIENT="1,12")", "Администрация муниципального района, Комитет"},
           {"REFEDIT_ESTIMATE.edtDict", "Нет такого бланка", R"(ESTIMATE="")", nullptr},
           {"__kbkFrame_8.edtDict", "21-50820-00000-00000", R"(PURPOSEFULGRANT="1")",
            R"(name="PURPOSEFULGRANT" value="1")"},
           {"__kbkFrame_8.edtDict", "00-00000-00000-00000", R"(PURPOSEFULGRANT="")", nullptr},
       }) {
    SCOPED_TRACE(std::string(c.component) + " " + c.text);
    ASSERT_EQ(session.Handle({{"cmd", "action"},
                              {"component", c.component},
                              {"action", "setText"},
                              {"text", c.text}})["ok"],
              true);
    ASSERT_EQ(
        session.Handle({{"cmd", "action"}, {"component", c.component}, {"action", "exit"}})["ok"],
        true);
    const std::string task = Task();
    EXPECT_NE(task.find(c.task), std::string::npos) << task;
    const std::string profile = session.Handle({{"cmd", "profile"}})["xml"];
    // One comparison covers both outcomes. With a profile text given, it must be found. With
    // nullptr, the typed text is searched for instead and must not be there.
    EXPECT_EQ(profile.find(c.profile ? c.profile : c.text) != std::string::npos,
              c.profile != nullptr)
        << profile;

    // Saving has to come before the reopening, which discards the form's values. loadProfile
    // without a name then picks the profile just saved, not one from an earlier row.
    ASSERT_EQ(session.Handle({{"cmd", "saveProfile"}})["ok"], true);
    ASSERT_EQ(session.Handle({{"cmd", "open"}, {"report", Sample("expensefilter.xml")}})["ok"],
              true);
    ASSERT_EQ(session.Handle({{"cmd", "loadProfile"}})["ok"], true);
    EXPECT_EQ(Task(), task);
  }
}

namespace {

// The code spans of text.
std::vector<std::string> CodeSpans(const std::string& text) {
  std::vector<std::string> spans;
  // The loop takes backticks in pairs: at stands on an opening one, then moves to its closing one,
  // so the text between two spans is not collected. "`a`, `b`" gives a and b.
  for (size_t at = text.find('`'); at != std::string::npos; at = text.find('`', at + 1)) {
    const size_t end = text.find('`', at + 1);
    spans.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return spans;
}

}  // namespace

// Every component docs/protocol.md names in its table of the components a user works with is
// in the tree of the sample its row names, so that the table cannot drift from the editors.
TEST(SessionProtocol, TheComponentsTheDocNamesAreInTheirSamples) {
  std::istringstream doc(ReadAll(std::string(REPFORM_DOCS_DIR) + "protocol.md"));
  std::string line;
  while (std::getline(doc, line) && line.rfind("**Components a user works with**", 0) != 0) {
  }
  TTempDir dir;
  TSession session(DbOptions(dir));
  int rows = 0;
  while (std::getline(doc, line) && line.rfind("**", 0) != 0) {
    // Lets through the table rows alone: the rule under the heading does not begin with "| ", and
    // the heading row is known by its "kind" column.
    if (line.rfind("| ", 0) != 0 || line.find("| kind |") == 0) continue;
    // The first " | " ends the kind column, because the bar that opens the row has no space before
    // it. The search from sample + 3 steps over that separator to find the end of the sample
    // column, and the component names are read from there on.
    const size_t sample = line.find(" | ");
    const size_t components = line.find(" | ", sample + 3);
    const std::vector<std::string> file = CodeSpans(line.substr(sample, components - sample));
    ASSERT_EQ(file.size(), 1u) << line;
    SCOPED_TRACE(file[0]);
    ASSERT_EQ(session.Handle({{"cmd", "open"}, {"report", Sample(file[0])}})["ok"], true);
    ++rows;
    for (const std::string& name : CodeSpans(line.substr(components))) {
      // The component is found before the action is read: an unknown action names only that.
      const ordered_json answer =
          session.Handle({{"cmd", "action"}, {"component", name}, {"action", "noSuchAction"}});
      EXPECT_EQ(answer["error"], "unknown action 'noSuchAction'") << name;
    }
  }
  // If the heading in the document were renamed, both loops would run to its end without checking
  // anything, and this would fail.
  EXPECT_GT(rows, 0);
}
