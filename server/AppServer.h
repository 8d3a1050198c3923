// The application server stand-in: answers the host's REPFORM requests (record-form preview,
// users' unit names, classification data, reference look-ups, saved profiles) from one SQLite
// database. The demo host calls it in process through its server connection; docs/server.md
// lists every request and answer.
#pragma once

#include <memory>
#include <mutex>
#include <string>

class TDatabase;

class TAppServer {
 public:
  // Opens the database file, creating it with schema and sample data on the first start;
  // raises EDatabaseError when the file cannot be opened or holds another schema version.
  explicit TAppServer(const std::string& databasePath);
  ~TAppServer();
  TAppServer(const TAppServer&) = delete;
  TAppServer& operator=(const TAppServer&) = delete;

  // Handles one request: the XML text of a REPFORM element; answers XML text. A malformed or
  // unknown request answers <ERROR code="..." message="..."/>, never throws, never crashes.
  std::string Execute(const std::string& user, const std::string& requestXml);

 private:
  std::string Dispatch(const std::string& user, const std::string& requestXml);

  std::unique_ptr<TDatabase> fDb;
  std::mutex fLock;  // one request at a time: the web playground serves from several threads
};

// $XDG_DATA_HOME/repform/server.db, else $HOME/.local/share/repform/server.db; the folders are
// created. Raises std::runtime_error when neither variable gives an absolute folder.
std::string DefaultDatabasePath();
