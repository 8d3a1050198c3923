// The repform command line: parses the command and its options and runs it.
#include "app/Cli.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/AnswerDialogs.h"
#include "app/CliUsage.h"
#include "app/HostOptions.h"
#include "app/ReportHost.h"
#include "app/Session.h"
#include "package/factory/EditorFactoryEx.h"
#include "platform/vcl/Forms.h"
#include "server/AppServer.h"

namespace {

constexpr int kBadInput = 1;
constexpr int kUsage = 2;

// Needs no report and no database: the factory is made on an empty form just to read its keys.
std::string Kinds() {
  TForm form(nullptr);
  std::string out;
  for (const std::string& key : TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form)->Keys())
    out += key + "\n";
  return out;
}

// Writes what a report command prints once its report is open. The task and the profile are
// built whole, then written from their documents in chunks, never held as one text (an
// uploaded file makes the task as large as the file).
void WriteReportOutput(const std::string& command, TReportHost& host, std::ostream& out) {
  if (command == "describe") {
    out << JsonText(DescribeComponent(host.Form().Form()), 2) << "\n";
  } else if (command == "values") {
    out << JsonText(host.Values(), 2) << "\n";
  } else {
    // Any command but the three named above ends as a profile, so RunCli must pass only the report
    // commands.
    const IXMLDOMElementPtr document = command == "task" ? host.Task() : host.Profile();
    document->save(out);
    out << "\n";
  }
}

// Checks the options and reads the report before it touches the database, so a mistyped file name
// ends the command before the server is built. Errors leave as exceptions that RunCli turns into
// an exit code.
void RunReport(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  THostOptions options = ParseHostOptions(args, 1);
  if (options.Operands.empty())
    throw EUsage(command + " wants a report file: repform " + command + " REPORT.xml [options]");
  if (options.Operands.size() > 1)
    throw EUsage(command + " takes one report file, not also '" + options.Operands[1] + "'");
  const std::string& report = options.Operands[0];
  const std::string text = ReadTextFile(report);
  // Must precede the server, since whether the database is new is judged from the file as it
  // stands beforehand.
  const TDatabaseChoice db = ChooseDatabase(options);
  TAppServer server(db.Path);
  NoteNewDatabase(db, err);
  // Declared before the host and outside the try block: the provider is installed while the form
  // is built, outlives the host, and can still be asked in the handler.
  TAnswerDialogs dialogs;
  for (const TJson& answer : options.Answers) dialogs.Push(answer);
  try {
    TReportHost host(server, text, report, options);
    WriteReportOutput(command, host, out);
  } catch (const std::exception& e) {
    // A dialog without an answer arrives here as well, so on the command line EDialogPending ends
    // as an ordinary error with exit code 1.
    throw Exception(dialogs.AfterMessage(e.what()));
  }
}

int RunSession(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  THostOptions options = ParseHostOptions(args, 1);
  if (!options.Operands.empty())
    throw EUsage("session takes no report file (\"open\" names it), not '" + options.Operands[0] +
                 "'");
  if (!options.Answers.empty()) throw EUsage("session: dialog answers come with each request");
  // Also fills options.Db when --db was not given, so it must run before the session takes the
  // options.
  const TDatabaseChoice db = ChooseDatabase(options);
  TSession session(options);
  NoteNewDatabase(db, err);
  session.Run(in, out);
  return 0;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  // Skipping the command name needs a non-empty args, which RunCli has checked. The match is made
  // at any later position, even where the word would be an option's value.
  return std::any_of(args.begin() + 1, args.end(),
                     [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

void PrintUsage(const std::string& text, std::ostream& out) {
  out << text;
  FlushOutput(out);
}

// One line: a message that spans lines is joined.
std::string OneLine(std::string message) {
  // Each line break character becomes one space, so "\r\n" leaves two.
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  return message;
}

}  // namespace

// Every branch returns an exit code or raises, and the handlers at the end turn whatever is raised
// into one error line and a code. Help is settled before any option is parsed.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const TServeCommand& serve) {
  try {
    if (args.empty()) throw EUsage("usage: " + UsageLine());
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || (command == "help" && args.size() == 1)) {
      PrintUsage(UsageText(), out);
      return 0;
    }
    if (command == "help") {
      if (args.size() > 2) throw EUsage("help takes one command: repform help COMMAND");
      PrintUsage(CommandUsage(args[1]), out);
      return 0;
    }
    // Stands before the commands so that "task --help" works without a report file; an unknown
    // command raises EUsage in CommandUsage.
    if (AsksForHelp(args)) {
      PrintUsage(CommandUsage(command), out);
      return 0;
    }
    if (command == "kinds") {
      if (args.size() > 1) throw EUsage("kinds takes no arguments");
      out << Kinds();
      FlushOutput(out);
      return 0;
    }
    if (command == "describe" || command == "values" || command == "task" || command == "profile") {
      RunReport(command, args, out, err);
      // Raises when the output could not be written, so a full disk gives exit code 1 instead of
      // 0.
      FlushOutput(out);
      return 0;
    }
    if (command == "session") return RunSession(args, in, out, err);
    if (command == "serve") return serve(args, err);
    throw EUsage("unknown command '" + command + "'; usage: " + UsageLine());
  } catch (const EUsage& e) {
    // Handlers are tried in order, so this one stands before the general one; otherwise a usage
    // error could end with code 1.
    err << "repform: " << OneLine(e.Message()) << "\n";
    return kUsage;
  } catch (const std::exception& e) {
    err << "repform: " << OneLine(e.what()) << "\n";
    return kBadInput;
  } catch (...) {
    err << "repform: an error of unknown kind\n";
    return kBadInput;
  }
}
