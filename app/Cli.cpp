// The repform command line: parses the command and its options and runs it.
#include "app/Cli.h"

#include <iostream>
#include <memory>

#include "app/AnswerDialogs.h"
#include "app/HostOptions.h"
#include "app/ReportHost.h"
#include "app/Session.h"
#include "app/WebServer.h"
#include "package/factory/EditorFactoryEx.h"
#include "platform/vcl/Forms.h"
#include "server/AppServer.h"

namespace {

constexpr int kBadInput = 1;
constexpr int kUsage = 2;

const char* const kUsageLine =
    "usage: repform kinds | describe|values|task|profile REPORT.xml [options] | "
    "session [options] | serve [--port N] [--samples DIR] [options]";

std::string Kinds() {
  TForm form(nullptr);
  std::string out;
  for (const std::string& key : TCustomFieldEditorFactory::Create<TEditorFactoryEx>(&form)->Keys())
    out += key + "\n";
  return out;
}

// What a report command prints once its report is open.
std::string ReportOutput(const std::string& command, TReportHost& host) {
  if (command == "describe") return JsonText(DescribeComponent(host.Form().Form()), 2) + "\n";
  if (command == "values") return JsonText(host.Values(), 2) + "\n";
  if (command == "task") return host.TaskXml() + "\n";
  return host.ProfileXml() + "\n";
}

std::string RunReport(const std::string& command, const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1].rfind("--", 0) == 0)
    throw EUsage(command + " wants a report file: repform " + command + " REPORT.xml [options]");
  const THostOptions options = ParseHostOptions(args, 2);
  const std::string text = ReadTextFile(args[1]);
  TAppServer server(options.Db ? *options.Db : DefaultDatabasePath());
  TAnswerDialogs dialogs;
  for (const TJson& answer : options.Answers) dialogs.Push(answer);
  TReportHost host(server, text, args[1], options);
  return ReportOutput(command, host);
}

int RunSession(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  const THostOptions options = ParseHostOptions(args, 1);
  if (!options.Answers.empty()) throw EUsage("session: dialog answers come with each request");
  TSession session(options);
  session.Run(in, out);
  return 0;
}

// One line: a message that spans lines is joined.
std::string OneLine(std::string message) {
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  return message;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
  try {
    if (args.empty()) throw EUsage(kUsageLine);
    const std::string& command = args[0];
    if (command == "kinds") {
      if (args.size() > 1) throw EUsage("kinds takes no arguments");
      out << Kinds();
      FlushOutput(out);
      return 0;
    }
    if (command == "describe" || command == "values" || command == "task" || command == "profile") {
      const std::string output = RunReport(command, args);
      out << output;
      FlushOutput(out);
      return 0;
    }
    if (command == "session") return RunSession(args, in, out);
    if (command == "serve") return RunServe(args, err);
    throw EUsage("unknown command '" + command + "'; " + kUsageLine);
  } catch (const EUsage& e) {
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
