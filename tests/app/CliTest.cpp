/*
 * Runs the built repform program as a child process and checks what its caller sees: the exit
 * code, stdout and stderr. The fixture holds a temporary folder for the database and the written
 * files, and its Report helper covers the common case of one command on one sample report. Outputs
 * are compared with literal text or with another command's output that has to agree. The run that
 * creates a database adds a note to stderr, so the tests that check error lines there create the
 * database first through TAppServer in this process.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "server/AppServer.h"

namespace {

using nlohmann::ordered_json;

// gtest builds a new fixture object for each test, so no test sees the database or files of
// another.
class Cli : public ::testing::Test {
 protected:
  // A report command on samples/basic_edit.xml with a temporary database.
  TRun Report(const std::string& command, std::vector<std::string> options = {}) {
    // Each call names the same s.db, so within a test the first run creates the database and later
    // ones open it.
    std::vector<std::string> args = {command, Sample("basic_edit.xml"), "--db", dir.File("s.db")};
    args.insert(args.end(), options.begin(), options.end());
    return RunRepform(dir, args);
  }
  TTempDir dir;
};

TEST_F(Cli, TheRunThatCreatesTheDatabaseSaysSo) {
  const std::string note =
      "repform: created the server database " + dir.File("s.db") + " with sample data\n";
  const TRun first = Report("values");
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, note);
  EXPECT_EQ(Report("values").err, "");
  // A file of zero bytes counts as a new database, so the note appears for it too. The session has
  // no commands to run, as its stdin is empty.
  dir.Write("empty.db", "");
  EXPECT_EQ(RunRepform(dir, {"session", "--db", dir.File("empty.db")}).err,
            "repform: created the server database " + dir.File("empty.db") + " with sample data\n");
}

TEST_F(Cli, KindsListsTheHostsKindFirstThenThePackagesInOrder) {
  const TRun run = RunRepform(dir, {"kinds"});
  EXPECT_EQ(run.code, 0);
  // "edit" and "checklist" with their line breaks are 5 + 10 = 15 characters; whatever kinds
  // follow are left open.
  EXPECT_EQ(run.out.substr(0, 15), "edit\nchecklist\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Cli, ValuesTaskAndProfileOfTheSample) {
  const TRun values = Report("values");
  EXPECT_EQ(values.code, 0) << values.err;
  // ordered_json keeps the order of the keys, so the dump checks their order as well, while white
  // space between the printed tokens does not matter.
  EXPECT_EQ(ordered_json::parse(values.out).dump(),
            R"({"PERIOD_BEGIN":"01.01.2024","PERIOD_END":"31.12.2024",)"
            R"("BUDGET_NAME":"Бюджет муниципального района","SIGNER":"","COMMENT":""})");

  // A value that is not UTF-8 prints with U+FFFD rather than failing the output.
  const TRun raw = Report("values", {"--set", "SIGNER=\xff"});
  EXPECT_EQ(raw.code, 0) << raw.err;
  EXPECT_EQ(ordered_json::parse(raw.out)["SIGNER"], "\xef\xbf\xbd");

  // A null value and an empty text look alike in the task: PERIOD_END, set to null, and COMMENT,
  // left empty, both become empty attributes.
  const TRun task = Report("task", {"--set", "SIGNER=Иванов И.И.", "--set-null", "PERIOD_END"});
  EXPECT_EQ(task.code, 0) << task.err;
  EXPECT_EQ(task.out,
            "<task PERIOD_BEGIN=\"01.01.2024\" PERIOD_END=\"\" BUDGET_NAME=\"Бюджет муниципального "
            "района\" SIGNER=\"Иванов И.И.\" COMMENT=\"\"/>\n");

  const TRun profile = Report("profile", {"--set", "COMMENT=a\"b"});
  EXPECT_EQ(profile.code, 0) << profile.err;
  // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with".
  EXPECT_EQ(profile.out.rfind("<profile><field name=\"PERIOD_BEGIN\" "
                              "value=\"01.01.2024\"/>",
                              0),
            0u);
  EXPECT_NE(profile.out.find("<field name=\"COMMENT\" value=\"a&quot;b\"/></profile>\n"),
            std::string::npos);
}

TEST_F(Cli, HelpGoesToStdout) {
  struct Case {
    std::vector<std::string> args;
    std::string starts;
  };
  // Help asked for in these ways ends with code 0, unlike an empty command line, which is a usage
  // error with code 2. The -h after a report file shows that help wins over running the command.
  for (const Case& c : std::vector<Case>{
           {{"--help"}, "usage:\n  repform kinds\n"},
           {{"help"}, "usage:\n  repform kinds\n"},
           {{"help", "task"}, "usage: repform task REPORT.xml [options]\n"},
           {{"task", "--help"}, "usage: repform task REPORT.xml [options]\n"},
           {{"values", Sample("basic_edit.xml"), "-h"}, "usage: repform values REPORT.xml"},
           {{"kinds", "--help"}, "usage: repform kinds\n"},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const TRun run = RunRepform(dir, c.args);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_NE(RunRepform(dir, {"help", "task"}).out.find("--set NAME=VALUE"), std::string::npos);
}

// The task and the profile are written from their documents in chunks: what they print, for an
// upload whose task is many chunks long, is the text the session gives for the same report.
TEST_F(Cli, TaskAndProfilePrintTheTextsTheSessionGives) {
  std::string bytes(300'000, '\0');
  std::uint32_t seed = 7;
  for (char& byte : bytes) {
    // The multiplication wraps modulo 2^32, which unsigned arithmetic defines. The top byte is
    // taken because the low bits of such a generator repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);  // incompressible, so the packed file stays large
  }
  const std::string set = "TEMPLATE=" + dir.Write("data.bin", bytes);
  const ordered_json open = {
      {"cmd", "open"}, {"report", Sample("fileupload.xml")}, {"options", {{"set", {set}}}}};
  for (const char* command : {"task", "profile"}) {
    SCOPED_TRACE(command);
    const TRun printed = RunRepform(
        dir, {command, Sample("fileupload.xml"), "--set", set, "--db", dir.File("s.db")});
    ASSERT_EQ(printed.code, 0) << printed.err;
    const TRun session =
        RunRepform(dir, {"session", "--db", dir.File("s.db")},
                   open.dump() + "\n" + ordered_json{{"cmd", command}}.dump() + "\n");
    ASSERT_EQ(session.code, 0) << session.err;
    // The session answers with one line per command, so the text after the first line break is the
    // answer to the second command; the answer to open is skipped.
    const std::string answer = session.out.substr(session.out.find('\n') + 1);
    EXPECT_EQ(printed.out, ordered_json::parse(answer)["xml"].get<std::string>() + "\n");
    if (std::string(command) == "task") {
      // In Base64, 300,000 bytes that do not compress take about 400,000 characters, so a task no
      // longer than the file would have lost part of it.
      EXPECT_GT(printed.out.size(), bytes.size());
    }
  }
}

TEST_F(Cli, OptionsComeBeforeOrAfterTheReportFile) {
  const TRun before = RunRepform(
      dir, {"task", "--set", "SIGNER=x", "--db", dir.File("s.db"), Sample("basic_edit.xml")});
  EXPECT_EQ(before.code, 0) << before.err;
  EXPECT_NE(before.out.find("SIGNER=\"x\""), std::string::npos);
  EXPECT_EQ(before.out, Report("task", {"--set", "SIGNER=x"}).out);
}

// Editors with an XML value show it as the task carries it; --set-xml takes it back.
TEST_F(Cli, ValuesShowEveryEditorsValue) {
  const std::vector<std::string> db = {"--db", dir.File("s.db")};
  const TRun run = RunRepform(dir, {"values", Sample("all_editors.xml"), db[0], db[1]});
  ASSERT_EQ(run.code, 0) << run.err;
  const ordered_json values = ordered_json::parse(run.out);
  // An editor that fails to give its value shows up as an object with "error"; the loop names each
  // such parameter instead of stopping at the first.
  for (const auto& [name, value] : values.items())
    EXPECT_FALSE(value.is_object() && value.contains("error")) << name << ": " << value;
  const std::string font = values["TITLE_FONT"]["xml"];
  EXPECT_EQ(font,
            R"(<TITLE_FONT><FONT FN="Arial" FSIZE="14" FST="1" FCI="8388608"/></TITLE_FONT>)");
  // A full round trip: the printed XML goes back in through --set-xml, and all values have to
  // match, not the font alone.
  const TRun again = RunRepform(
      dir, {"values", Sample("all_editors.xml"), db[0], db[1], "--set-xml", "TITLE_FONT=" + font});
  EXPECT_EQ(ordered_json::parse(again.out), values);
}

TEST_F(Cli, DescribeGivesTheTreeFromTheFormDown) {
  const TRun run = Report("describe", {"--read-only", "SIGNER"});
  ASSERT_EQ(run.code, 0) << run.err;
  const ordered_json tree = ordered_json::parse(run.out);
  EXPECT_EQ(tree["class"], "TForm");
  EXPECT_EQ(tree["caption"], "Исполнение бюджета");
  // One panel per parameter in report order: PERIOD_BEGIN, PERIOD_END, BUDGET_NAME, SIGNER,
  // COMMENT, so index 3 is SIGNER.
  ASSERT_EQ(tree["children"].size(), 5u);
  const ordered_json& panel = tree["children"][3];
  EXPECT_EQ(panel["name"], "SIGNERPanel");
  EXPECT_EQ(panel["parent"], "ReportForm");
  const ordered_json& edit = panel["children"][1];
  EXPECT_EQ(edit["name"], "SIGNEREdit");
  EXPECT_EQ(edit["class"], "TEdit");
  EXPECT_EQ(edit["parent"], "SIGNERPanel");
  EXPECT_EQ(edit["readOnly"], true);
  EXPECT_EQ(edit["text"], "");
  EXPECT_EQ(tree["children"][0]["children"][1]["readOnly"], false);
  // Panels are stacked with a gap of 8: a first panel at top 10 with height 30 would put the
  // second at 48.
  EXPECT_EQ(tree["children"][1]["top"],
            tree["children"][0]["top"].get<int>() + tree["children"][0]["height"].get<int>() + 8);
}

TEST_F(Cli, ATaskAfterASavedProfileEqualsTheTaskThatSavedIt) {
  const std::vector<std::string> edits = {
      "--set", "SIGNER=Петрова", "--set", "BUDGET_NAME=Городской", "--set-null", "PERIOD_BEGIN"};
  const TRun profile = Report("profile", edits);
  ASSERT_EQ(profile.code, 0) << profile.err;
  const TRun expected = Report("task", edits);
  const TRun restored = Report("task", {"--profile", dir.Write("saved.xml", profile.out)});
  EXPECT_EQ(restored.code, 0) << restored.err;
  EXPECT_EQ(restored.out, expected.out);
  // Guards against an empty success: if the profile were ignored, the restored task would equal
  // the unedited one.
  EXPECT_NE(restored.out, Report("task").out);
}

TEST_F(Cli, ErrorsAreOneLineOnStderrWithNothingOnStdout) {
  const std::string broken =
      dir.Write("broken.xml", "<report name=\"r\">\n<param name=\"A\">\n</report>");
  const std::string noKind = dir.Write(
      "nokind.xml", "<report name=\"r\">\n\n<param name=\"A\"><editor/></param></report>");
  // A parameter name that cannot name a task attribute, and a profile field a font cannot take.
  const std::string otherReport = dir.Write(
      "other.xml", "<profile report=\"fontedit_demo\"><field name=\"SIGNER\"/></profile>");
  const std::string foreignFields =
      dir.Write("foreign.xml", "<profile><field name=\"TITLE_FONT\"/></profile>");
  const std::string spaced =
      dir.Write("spaced.xml",
                "<report name=\"r\"><param name=\"A B\"><editor kind=\"edit\"/></param></report>");
  const std::string badField = dir.Write(
      "badfield.xml", "<profile><field name=\"TITLE_FONT\"><FONT FSIZE=\"x\"/></field></profile>");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  TAppServer created(dir.File("s.db"));  // the note of a new database is not an error's line
  // Code 2 stands for a command line that cannot be accepted, code 1 for a file or value that
  // fails once it is used. The two nested answers lie on both sides of the depth limit: 30,000
  // levels are stopped as too deep, while 60 brackets inside one object stay under 64 and fail as
  // a bad answer instead. /dev/zero never ends, so it must be refused rather than read to its end.
  for (const Case& c : std::vector<Case>{
           {{}, 2, "repform: usage: "},
           {{"bogus"}, 2, "repform: unknown command 'bogus'"},
           {{"values"}, 2, "repform: values wants a report file"},
           {{"values", Sample("basic_edit.xml"), "--colour"},
            2,
            "repform: unknown option '--colour'"},
           {{"task", Sample("basic_edit.xml"), "--set", "SIGNER"},
            2,
            "repform: --set wants NAME=VALUE, not 'SIGNER'"},
           {{"task", Sample("basic_edit.xml"), "--read-only"},
            2,
            "repform: --read-only wants a value"},
           {{"task", Sample("basic_edit.xml"), "--answer", "{open"},
            2,
            "repform: --answer: not JSON"},
           {{"task", Sample("basic_edit.xml"), "--answer", "{\"open\": 3}"},
            2,
            "repform: --answer: bad dialog answer"},
           {{"task", Sample("basic_edit.xml"), "--answer",
             "{\"font\": " + std::string(30000, '[') + std::string(30000, ']') + "}"},
            2,
            "repform: --answer: nested deeper than 64 levels"},
           {{"task", Sample("basic_edit.xml"), "--answer",
             "{\"open\": " + std::string(60, '[') + std::string(60, ']') + "}"},
            2,
            "repform: --answer: bad dialog answer {\"open\":[[[[[[["},
           {{"task", Sample("basic_edit.xml"), "--db", ""}, 2, "repform: --db wants a file"},
           {{"serve", "--masked-codes", "--port", "x"},
            2,
            "repform: --port wants a number from 0 to 65535, not 'x'"},
           {{"serve", "--masked-codes", "--answer", "{\"input\": null}"},
            2,
            "repform: serve: dialogs are answered"},
           {{"bogus", "--help"}, 2, "repform: unknown command 'bogus'"},
           {{"task", Sample("basic_edit.xml"), Sample("fontedit.xml")},
            2,
            "repform: task takes one report file, not also '" + Sample("fontedit.xml") + "'"},
           {{"task", Sample("basic_edit.xml"), "--profile", Sample("fontedit.xml")},
            1,
            "repform: --profile " + Sample("fontedit.xml") +
                ": a report description, not a profile"},
           {{"task", Sample("basic_edit.xml"), "--profile", otherReport},
            1,
            "repform: --profile " + otherReport +
                ": the profile of report fontedit_demo, not of budget_execution"},
           {{"task", Sample("basic_edit.xml"), "--profile", foreignFields},
            1,
            "repform: --profile " + foreignFields +
                ": the profile of another report: none of its fields names a parameter of "
                "budget_execution"},
           {{"task", dir.File("missing.xml")},
            1,
            "repform: cannot read " + dir.File("missing.xml")},
           {{"task", broken}, 1, "repform: " + broken + ": line 3, column"},
           {{"task", "/dev/zero"}, 1, "repform: cannot read /dev/zero: not a plain file"},
           {{"task", noKind},
            1,
            "repform: " + noKind + ": line 3: parameter A: the editor has no kind"},
           {{"task", Sample("basic_edit.xml"), "--set", "NOPE=1"},
            1,
            "repform: --set NOPE: unknown parameter 'NOPE'"},
           {{"task", Sample("basic_edit.xml"), "--set-xml", "SIGNER=<a/>"},
            1,
            "repform: --set-xml SIGNER: parameter SIGNER: its editor takes no XML value"},
           {{"task", Sample("basic_edit.xml"), "--profile", broken},
            1,
            "repform: --profile " + broken + ": " + broken + ": line 3"},
           {{"task", Sample("basic_edit.xml"), "--profile", ""},
            1,
            "repform: --profile : cannot read : "},
           {{"task", spaced}, 1, "repform: " + spaced + ": line 1: parameter A B: not an XML name"},
           {{"task", Sample("fontedit.xml"), "--profile", badField},
            1,
            "repform: --profile " + badField + ": parameter TITLE_FONT: "},
       }) {
    std::vector<std::string> args = c.args;
    // --db goes in at index 2, behind the command and its first argument; rows with fewer than two
    // arguments have no such place and are left alone. The serve rows need --masked-codes in front
    // for this: without it, --db would land between --port and its x.
    if (args.size() > 1) args.insert(args.begin() + 2, {"--db", dir.File("s.db")});
    SCOPED_TRACE(testing::PrintToString(args));
    const TRun run = RunRepform(dir, args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    // The first line break must be the last character, so there is exactly one line. Empty text
    // would pass here, as npos equals 0 - 1 in size_t, but it has already failed the prefix check
    // above.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // Keeps a message from echoing long input, such as the 60,000 brackets, back in full.
    EXPECT_LT(run.err.size(), 500u) << run.err;
  }
}

// Output that could not be written whole is an error, not a success.
TEST_F(Cli, AnOutputThatCannotBeWrittenFails) {
  // On Linux, writes to /dev/full fail as if the disk were full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TAppServer created(dir.File("s.db"));
  const std::string session = dir.Write("session.txt", "{\"cmd\": \"close\"}\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"kinds"},
           {"task", Sample("all_editors.xml")},
           {"describe", Sample("all_editors.xml")},
           {"session"},
       }) {
    std::string command = ShellQuote(REPFORM_BIN);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    if (args[0] != "kinds") command += " --db " + ShellQuote(dir.File("s.db"));
    command += " <" + ShellQuote(session) + " >/dev/full 2>" + ShellQuote(dir.File("err.txt"));
    SCOPED_TRACE(command);
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only after a normal exit, so a run ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadAll(dir.File("err.txt")).rfind("repform: cannot write the output: ", 0), 0u)
        << ReadAll(dir.File("err.txt"));
  }
}

}  // namespace
