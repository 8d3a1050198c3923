// Reads the report form options the command line gives into the host's settings.
#include "app/HostOptions.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/AnswerDialogs.h"
#include "server/AppServer.h"

namespace {

std::pair<std::string, std::string> SplitNameValue(const std::string& option,
                                                   const std::string& text) {
  // Splits at the first equals sign, so "A=b=c" gives "A" and "b=c", and "A=" gives an empty
  // value; "=x" has no name and is refused.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw EUsage(option + " wants NAME=VALUE, not '" + text + "'");
  return {text.substr(0, eq), text.substr(eq + 1)};
}

}  // namespace

// Starts from base, so repeatable options add to the entries already there, while single ones such
// as --user replace them and the last one given wins. Parsing begins at index from, which lets
// callers skip the command name.
THostOptions ParseHostOptions(const std::vector<std::string>& args, size_t from,
                              THostOptions base) {
  THostOptions options = std::move(base);
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Advances the loop's own index, so the value is not read again as an option. The next
    // argument is taken whatever it looks like: "--user --db" sets the user to "--db".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw EUsage(option + " wants a value");
      return args[++i];
    };
    if (option == "--host-param") {
      const std::string& text = value();
      // Called just for its check; the line is stored whole.
      SplitNameValue(option, text);
      options.HostParams.push_back(text);
    } else if (option == "--masked-codes") {
      options.MaskedCodes = true;
    } else if (option == "--auto-move") {
      options.AutoMove = true;
    } else if (option == "--read-only") {
      options.ReadOnly.push_back(value());
    } else if (option == "--set") {
      options.Set.push_back(SplitNameValue(option, value()));
    } else if (option == "--set-null") {
      options.SetNull.push_back(value());
    } else if (option == "--set-xml") {
      options.SetXml.push_back(SplitNameValue(option, value()));
    } else if (option == "--profile") {
      options.Profile = value();
    } else if (option == "--db") {
      options.Db = value();
      if (options.Db->empty()) throw EUsage("--db wants a file");
    } else if (option == "--user") {
      options.User = value();
      if (options.User.empty()) throw EUsage("--user wants a name");
    } else if (option == "--answer") {
      const std::string& text = value();
      try {
        TJson answer = ParseJsonText(text);
        // Push would check the answer as well, but doing it here makes a bad one a usage error,
        // raised before any report or database is opened.
        TAnswerDialogs::Check(answer);
        options.Answers.push_back(std::move(answer));
      } catch (const Exception& e) {
        throw EUsage("--answer: " + e.Message());
      }
    } else if (option.rfind("--", 0) == 0) {
      // Reached after all known options, so a mistyped one is not taken for a file; a word with a
      // single dash still counts as an operand.
      throw EUsage("unknown option '" + option + "'");
    } else {
      options.Operands.push_back(option);
    }
  }
  return options;
}

void FlushOutput(std::ostream& out) {
  // Cleared so that the message cannot quote an error left by an earlier call. If the stream had
  // already failed before the flush, errno may stay 0 and the general text is used.
  errno = 0;
  out.flush();
  if (!out)
    throw Exception(std::string("cannot write the output: ") +
                    (errno != 0 ? std::strerror(errno) : "the stream failed"));
}

// Writes the default path back into options, so whoever reads them later opens the same file. It
// has to run before the database is opened, or a new file would no longer look new.
TDatabaseChoice ChooseDatabase(THostOptions& options) {
  if (!options.Db) options.Db = DefaultDatabasePath();
  std::error_code error;
  const bool exists = std::filesystem::exists(*options.Db, error);
  // An empty file counts as new, like a missing one. If the size cannot be read, file_size returns
  // its largest value, so the file counts as existing.
  return {*options.Db, !exists || std::filesystem::file_size(*options.Db, error) == 0};
}

// Meant to be called once the server or session is built, since the line states that the database
// was created.
void NoteNewDatabase(const TDatabaseChoice& database, std::ostream& err) {
  if (database.IsNew)
    err << "repform: created the server database " << database.Path << " with sample data\n";
}

std::string ReadTextFile(const std::string& path) {
  std::error_code error;
  // The error_code form does not throw. A missing file passes the three tests below and is
  // reported when it is opened, with the system's reason.
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) throw Exception("cannot read " + path + ": a folder");
  // A device or a pipe could be endless; report descriptions and profiles are plain files.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw Exception("cannot read " + path + ": not a plain file");
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(path, error) > kMaxTextFileSize)
    throw Exception("cannot read " + path + ": larger than " +
                    std::to_string(kMaxTextFileSize >> 20) + " MiB");
  // Binary mode keeps the bytes as they are, line ends included.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  // Tests for a read error on the file itself. An empty file marks just the string stream as
  // failed, and the result is an empty string.
  if (in.bad()) throw Exception("cannot read " + path + ": " + std::strerror(errno));
  return text.str();
}
