// The session protocol of the demo host: one JSON request object in, one answer object out.
// `repform session` reads requests as JSON lines on stdin and answers on stdout; the web
// playground hands each HTTP request to Handle. docs/protocol.md lists the commands.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/AnswerDialogs.h"
#include "app/HostOptions.h"

class TAppServer;
class TComponent;
class TReportHost;

class TSession {
 public:
  // defaults: the options every "open" starts from; the database is opened here, once.
  // Installs the session's dialogs provider for its lifetime.
  explicit TSession(THostOptions defaults);
  // The same on a server shared with other sessions (borrowed; it outlives the session).
  TSession(THostOptions defaults, TAppServer& server);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Never throws for a bad request: {"ok": false, "error": "..."}; otherwise {"ok": true, ...},
  // or {"ok": true, "dialog": {...}} when an action needs a dialog answer it was not given.
  TJson Handle(const TJson& request);
  // The same for one line of text, which may be anything.
  std::string HandleLine(const std::string& line);
  // Installs this session's dialogs provider and its open report's environment. Several
  // sessions in one process take turns: each activates itself before it handles a request.
  void Activate();
  // The open report's form; nullptr when none is open.
  TComponent* Form();
  // Answers every non-empty line of in on out, one line each, until the end of in.
  void Run(std::istream& in, std::ostream& out);

 private:
  TJson Dispatch(const std::string& command, const TJson& request);
  TJson Open(const TJson& request);
  TJson Action(const TJson& request);
  TReportHost& Host();
  void CollectChanges();

  THostOptions fDefaults;
  std::unique_ptr<TAppServer> fOwnServer;  // when the session opened the database itself
  TAppServer* fServer;                     // fOwnServer or a shared one (borrowed)
  TAnswerDialogs fDialogs;
  std::unique_ptr<TReportHost> fHost;  // the open report, if any
  std::vector<std::string> fChanges;   // heard since the last "changes"
};
