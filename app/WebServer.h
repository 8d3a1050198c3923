// The web playground's HTTP server (`repform serve`): serves the page compiled into the binary
// and runs one protocol session per opened form over HTTP, on 127.0.0.1 only. Every API request
// carries the per-start token; requests from another origin or host, or too large, are refused.
// docs/playground.md lists the requests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/HostOptions.h"

class TAppServer;
class TSession;

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

struct TWebServerOptions {
  THostOptions Defaults;  // every session's defaults; Db names the shared database
  int Port = 8080;        // 0: a free one
  std::filesystem::path SamplesDir;
  std::chrono::milliseconds IdleTimeout = std::chrono::minutes(30);
  size_t MaxRequestBytes = size_t{16} << 20;
  // What one session may store in its folder, in bytes and in files.
  size_t MaxUploadBytes = size_t{256} << 20;
  int MaxUploads = 256;
  int MaxSessions = 64;
};

class TWebServer {
 public:
  // Opens the database; binds the port. Raises Exception when either fails.
  explicit TWebServer(TWebServerOptions options);
  ~TWebServer();
  TWebServer(const TWebServer&) = delete;
  TWebServer& operator=(const TWebServer&) = delete;

  int Port() const { return fPort; }
  const std::string& Token() const { return fToken; }
  std::string Url() const;

  // Serves until Stop(); then ends every session.
  void Listen();
  // Any thread: makes Listen return once the requests being served are answered.
  void Stop();
  int SessionCount();

 private:
  struct TWebSession;
  using TSessionPtr = std::shared_ptr<TWebSession>;

  bool DoorsOpen(const httplib::Request& request, httplib::Response& response) const;
  void Route();
  void Samples(const httplib::Request& request, httplib::Response& response) const;
  void NewSession(httplib::Response& response);
  void SessionRequest(const httplib::Request& request, httplib::Response& response);
  void Upload(const httplib::Request& request, httplib::Response& response);
  void EndSession(const httplib::Request& request, httplib::Response& response);
  TSessionPtr FindSession(const std::string& id);
  void EndSessions(std::vector<TSessionPtr> sessions);
  void ReapIdle();

  TWebServerOptions fOptions;
  std::unique_ptr<TAppServer> fServer;  // the one database every session shares
  std::unique_ptr<httplib::Server> fHttp;
  int fPort = 0;
  std::string fToken;
  std::mutex fSessionsLock;  // guards fSessions and fStopping
  std::map<std::string, TSessionPtr> fSessions;
  bool fStopping = false;
  std::condition_variable fReaperWake;
  std::thread fReaper;
};

// `repform serve [--port N] [--samples DIR] [host options]`: prints the URL on err, serves
// until SIGINT or SIGTERM.
int RunServe(const std::vector<std::string>& args, std::ostream& err);

// The samples folder the binary was built with, or found beside it.
std::filesystem::path DefaultSamplesDir();
