// The options of a report form as the command line gives them (--host-param, --masked-codes,
// --auto-move, --read-only, --set, --set-null, --set-xml, --profile, --db, --user, --answer).
// The CLI reads them from its arguments, the session from an open request.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/FormJson.h"
#include "platform/rtl/Exceptions.h"

// A command line that cannot be read: the CLI exits with 2.
class EUsage : public Exception {
 public:
  using Exception::Exception;
};

struct THostOptions {
  std::vector<std::string> HostParams;  // NAME=VALUE lines of the factory's parameter list
  bool MaskedCodes = false;
  bool AutoMove = false;
  std::vector<std::string> ReadOnly;  // parameter names, or ALL
  std::vector<std::pair<std::string, std::string>> Set;
  std::vector<std::string> SetNull;
  std::vector<std::pair<std::string, std::string>> SetXml;
  std::optional<std::string> Profile;  // a profile file
  std::optional<std::string> Db;       // the server database; default DefaultDatabasePath()
  std::string User = "user";
  std::vector<TJson> Answers;  // dialog answers, each checked to have a known shape
  // The arguments that are not options nor their values (a command's report file), in order.
  std::vector<std::string> Operands;
  // Set by an embedding host, never by an option: the folder the editors read files from
  // (THostEnvironment::UploadRoot); empty: any.
  std::string UploadRoot;
};

// Reads the options in args from index from on, adding to base; options and operands may come in
// any order. Raises EUsage naming the option for an unknown one (a "--" word), a missing value,
// a NAME=VALUE without "=" or NAME, an empty user or database, and an --answer that is not JSON.
THostOptions ParseHostOptions(const std::vector<std::string>& args, size_t from,
                              THostOptions base = {});

// The server database of a run: the options' one, or DefaultDatabasePath() (then written into
// the options), and whether it is new (absent or an empty file), so that the server opening it
// creates it with sample data.
struct TDatabaseChoice {
  std::string Path;
  bool IsNew = false;
};
TDatabaseChoice ChooseDatabase(THostOptions& options);
// A run that created the database says so: one line on err, "repform: created the server
// database PATH with sample data". Nothing for a database that was there.
void NoteNewDatabase(const TDatabaseChoice& database, std::ostream& err);

// The largest report description or profile file read.
inline constexpr std::uintmax_t kMaxTextFileSize = std::uintmax_t{64} << 20;

// The text of a plain file of at most kMaxTextFileSize bytes; raises Exception
// "cannot read PATH: reason".
std::string ReadTextFile(const std::string& path);

// Flushes out; raises Exception "cannot write the output: reason" when any of what was written
// to it did not get out (a full disk, a closed pipe).
void FlushOutput(std::ostream& out);
