/*
 * Builds the help texts of the command line from a constant table of commands and two fixed texts.
 * The full text walks the table for the synopses and appends the options and exit codes, while the
 * text of one command looks up its row and adds the options if the row asks for them. The one-line
 * usage is a literal of its own, not built from the table, so a change of command or synopsis has
 * to be made in both places.
 */
#include "app/CliUsage.h"

#include "app/HostOptions.h"

namespace {

// The texts are string literals, which last for the whole program, so rows and pointers to them
// need no owner.
struct TCommandUsage {
  const char* name;
  const char* synopsis;
  const char* summary;
  bool reportOptions;  // takes the options of a report form
};

// The order of rows is the order in the full help. A row only documents a command: RunCli decides
// what runs, so a new command needs a branch there as well.
const TCommandUsage kCommands[] = {
    {"kinds", "repform kinds",
     "Prints the registered editor keys, one a line, in registration order.", false},
    {"describe", "repform describe REPORT.xml [options]",
     "Prints the built form's component tree as JSON.", true},
    {"values", "repform values REPORT.xml [options]",
     "Prints every parameter's value as a JSON object; an editor with an XML value shows it as\n"
     "{\"xml\": \"...\"}.",
     true},
    {"task", "repform task REPORT.xml [options]",
     "Prints the report task XML: every editor's part on one <task> element.", true},
    {"profile", "repform profile REPORT.xml [options]",
     "Prints the report profile XML: one <field> per parameter, below <profile report=\"NAME\">.",
     true},
    {"session", "repform session [options]",
     "Reads JSON requests from stdin, one a line, and answers each on stdout (docs/protocol.md);\n"
     "the options are the defaults of every \"open\".",
     true},
    {"serve", "repform serve [--port N] [--samples DIR] [options]",
     "Serves the web playground on 127.0.0.1 and prints its address on stderr "
     "(docs/playground.md).",
     true},
    {"help", "repform help [COMMAND]", "Prints this text, or one command's.", false},
};

// Written by hand alongside ParseHostOptions, which does not read it; a new option has to be added
// in both. The --port and --samples options of serve appear just in its synopsis.
const char* const kOptions =
    "Options (before or after the report file; applied in this order once the form is built):\n"
    "  --host-param NAME=VALUE  a line of the factory's parameter list (repeatable)\n"
    "  --masked-codes           masked entry of budget codes\n"
    "  --auto-move              ordered check lists move checked entries to the top\n"
    "  --read-only NAME|ALL     SetReadOnly(true) on a parameter or all (repeatable)\n"
    "  --set NAME=VALUE         SetValue with the string VALUE (repeatable)\n"
    "  --set-null NAME          SetValue(null) (repeatable)\n"
    "  --set-xml NAME=XML       SetValueXML with the root element of XML (repeatable)\n"
    "  --profile FILE           load a profile that `repform profile` wrote for this report\n"
    "  --db FILE                the server database (default $XDG_DATA_HOME/repform/server.db)\n"
    "  --user NAME              the user (default user)\n"
    "  --answer JSON            the answer of the next modal dialog (repeatable)\n";

// The codes repeat kBadInput and kUsage of the command line, and must change with them.
const char* const kExitCodes =
    "Exit codes: 0 success, 1 bad input (an error line on stderr), 2 a command line that cannot\n"
    "be read. docs/cli.md tells more; docs/editors.md what each editor kind takes.\n";

// The match is exact, so "Task" finds nothing and gives nullptr. The comparison is of text, not of
// pointers, because name is a std::string.
const TCommandUsage* FindCommand(const std::string& name) {
  for (const TCommandUsage& command : kCommands)
    if (name == command.name) return &command;
  return nullptr;
}

}  // namespace

std::string UsageText() {
  std::string text = "usage:\n";
  for (const TCommandUsage& command : kCommands)
    text += "  " + std::string(command.synopsis) + "\n";
  return text + "\n" + kOptions + "\n" + kExitCodes;
}

std::string CommandUsage(const std::string& name) {
  const TCommandUsage* command = FindCommand(name);
  if (!command) throw EUsage("unknown command '" + name + "'; usage: " + UsageLine());
  std::string text = "usage: " + std::string(command->synopsis) + "\n\n" + command->summary + "\n";
  // The leading line break leaves an empty line between summary and options; "kinds" and "help"
  // end after their summary.
  if (command->reportOptions) text += std::string("\n") + kOptions;
  return text;
}

// Has no line break at its end, because callers append it to an error that is printed as one line.
std::string UsageLine() {
  return "repform kinds | describe|values|task|profile REPORT.xml [options] | session [options] | "
         "serve [--port N] [--samples DIR] [options] | help [COMMAND]";
}
