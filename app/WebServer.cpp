// The playground's HTTP server: routes, token, origin and size checks, and one session per form.
#include "app/WebServer.h"

#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <random>
#include <regex>
#include <set>

#include "app/Session.h"
#include "app/WebAssets.h"
#include "host/HostEnvironment.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "server/AppServer.h"

namespace {

const char* const kTokenHeader = "X-Repform-Token";
const char* const kSessionPath = R"(/api/sessions/([0-9a-f]{32}))";

// The component model keeps process-wide state (the dialogs provider, the host environment,
// the application's focus, hint and cursor), so sessions take turns: one request at a time
// touches any form, whichever server it came to.
std::mutex& ModelLock() {
  static std::mutex lock;
  return lock;
}

// 128 random bits as hex, from the system's entropy source.
std::string RandomHex() {
  std::random_device device("/dev/urandom");
  std::string hex;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    hex += part;
  }
  return hex;
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;  // no early exit: the time does not tell how much of it matched
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

void SendJson(httplib::Response& response, const TJson& json, int status = 200) {
  response.status = status;
  response.set_content(JsonText(json), "application/json; charset=utf-8");
}

void SendError(httplib::Response& response, int status, const std::string& message) {
  SendJson(response, {{"ok", false}, {"error", message}}, status);
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t chunk = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) chunk |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) chunk |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(chunk >> 18) & 63];
    out += kDigits[(chunk >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(chunk >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
  }
  return out;
}

const char* LayoutName(TButtonLayout layout) {
  switch (layout) {
    case TButtonLayout::blGlyphRight:
      return "right";
    case TButtonLayout::blGlyphTop:
      return "top";
    case TButtonLayout::blGlyphBottom:
      return "bottom";
    default:
      return "left";
  }
}

// A button's picture as the page draws it: its own glyph (a BMP or a PNG, NumGlyphs pictures
// side by side), or its action's image from the action list's image list (a PNG); null for none.
TJson GlyphOf(const TComponent& component) {
  const auto* button = dynamic_cast<const TButtonGlyph*>(&component);
  if (!button) return nullptr;
  TJson glyph = {{"count", std::max(1, button->NumGlyphs())},
                 {"layout", LayoutName(button->Layout())}};
  if (!button->Glyph().Empty()) {
    const std::string& data = button->Glyph().Data();
    glyph["src"] =
        (StartsWith(data, "\x89PNG") ? "data:image/png;base64," : "data:image/bmp;base64,") +
        Base64(data);
    return glyph;
  }
  const auto* control = dynamic_cast<const TControl*>(&component);
  const TAction* action = control ? control->Action() : nullptr;
  const TImageList* images =
      action && action->ActionList() ? action->ActionList()->Images() : nullptr;
  const int index = action ? action->ImageIndex() : -1;
  if (!images || index < 0 || index >= images->Count() || images->ImageData(index).empty())
    return nullptr;
  glyph["count"] = 1;
  glyph["src"] = "data:image/png;base64," + Base64(images->ImageData(index));
  return glyph;
}

// Adds the buttons' pictures to a tree DescribeComponent made of component.
void AddGlyphs(const TComponent& component, TJson& node) {
  TJson glyph = GlyphOf(component);
  if (!glyph.is_null()) node["glyph"] = std::move(glyph);
  TJson& children = node["children"];
  for (int i = 0; i < component.ComponentCount() && i < static_cast<int>(children.size()); ++i)
    AddGlyphs(*component.Components(i), children[static_cast<size_t>(i)]);
}

// A file name the server chooses from the one the browser gave: its last part, only letters,
// digits and ". - _" kept (others become "_"), never empty, never "." or "..".
std::string SafeFileName(const std::string& given) {
  std::string name = given.substr(given.find_last_of("/\\") + 1);
  for (char& c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) c = '_';
  if (name.size() > 100) name = name.substr(name.size() - 100);
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "file";
  return name;
}

// The dialog answers of a request, an action's "answer" or an open's options.
std::vector<TJson> AnswersOf(const TJson& request) {
  std::vector<TJson> answers;
  auto add = [&](const TJson& value) {
    if (value.is_array())
      answers.insert(answers.end(), value.begin(), value.end());
    else
      answers.push_back(value);
  };
  if (request.contains("answer")) add(request["answer"]);
  if (request.contains("options") && request["options"].is_object() &&
      request["options"].contains("answer"))
    add(request["options"]["answer"]);
  return answers;
}

// What the page may not ask although a local session may: no file of the server's is named by
// the page, except files uploaded into the session's own folder.
void CheckWebRequest(const TJson& request, const std::filesystem::path& folder) {
  if (!request.is_object()) return;  // the session answers that
  if (request.value("cmd", "") == "open") {
    if (request.contains("report") && request["report"].is_string() &&
        !StartsWith(TrimLeft(request["report"].get<std::string>()), "<"))
      throw Exception("the playground opens a report description's text, not a file");
    if (request.contains("options") && request["options"].is_object() &&
        request["options"].contains("profile"))
      throw Exception("the playground loads profiles saved on the server, not files");
  }
  for (const TJson& answer : AnswersOf(request)) {
    if (!answer.is_object() || !answer.contains("open") || !answer["open"].is_array()) continue;
    for (const TJson& path : answer["open"])
      if (!path.is_string() || !IsInsideFolder(path.get<std::string>(), folder))
        throw Exception("an open dialog takes only files uploaded into this session");
  }
}

}  // namespace

struct TWebServer::TWebSession {
  std::unique_ptr<TSession> Session;
  std::filesystem::path Folder;  // uploads; removed with the session
  std::chrono::steady_clock::time_point LastUsed = std::chrono::steady_clock::now();
  int Uploads = 0;
  size_t UploadedBytes = 0;
  std::mutex Lock;  // one request of the session at a time, in the order they come

  ~TWebSession() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
};

TWebServer::TWebServer(TWebServerOptions options)
    : fOptions(std::move(options)),
      fServer(std::make_unique<TAppServer>(fOptions.Defaults.Db ? *fOptions.Defaults.Db
                                                                : DefaultDatabasePath())),
      fHttp(std::make_unique<httplib::Server>()),
      fToken(RandomHex()) {
  fOptions.Defaults.Answers.clear();
  fHttp->new_task_queue = [] { return new httplib::ThreadPool(16); };
  fHttp->set_keep_alive_timeout(2);
  fHttp->set_payload_max_length(fOptions.MaxRequestBytes);
  // SO_REUSEADDR only: without the library's SO_REUSEPORT a second server cannot share the port.
  fHttp->set_socket_options([](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Route();
  fPort = fOptions.Port == 0
              ? fHttp->bind_to_any_port("127.0.0.1")
              : (fHttp->bind_to_port("127.0.0.1", fOptions.Port) ? fOptions.Port : -1);
  if (fPort <= 0)
    throw Exception("cannot listen on 127.0.0.1:" + std::to_string(fOptions.Port) +
                    " (is the port taken?)");
  fReaper = std::thread([this] { ReapIdle(); });
}

TWebServer::~TWebServer() {
  Stop();
  {
    std::lock_guard lock(fSessionsLock);
    fStopping = true;
  }
  fReaperWake.notify_all();
  fReaper.join();
  std::vector<TSessionPtr> sessions;
  for (auto& [id, session] : fSessions) sessions.push_back(session);
  fSessions.clear();
  EndSessions(std::move(sessions));
}

std::string TWebServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(fPort) + "/?token=" + fToken;
}

void TWebServer::Listen() {
  fHttp->listen_after_bind();
}

void TWebServer::Stop() {
  fHttp->stop();
}

int TWebServer::SessionCount() {
  std::lock_guard lock(fSessionsLock);
  return static_cast<int>(fSessions.size());
}

// The doors every request passes: the host it was sent to must be this listener (a page of
// another site that got a name resolved to 127.0.0.1 sends its own host name), a browser's
// origin must be this page's, and API requests carry the token.
bool TWebServer::DoorsOpen(const httplib::Request& request, httplib::Response& response) const {
  const std::string self = "127.0.0.1:" + std::to_string(fPort);
  if (request.get_header_value("Host") != self) {
    SendError(response, 403, "this server answers requests to " + self + " only");
    return false;
  }
  if (request.has_header("Origin") && request.get_header_value("Origin") != "http://" + self) {
    SendError(response, 403, "requests from another origin are refused");
    return false;
  }
  if (request.path.rfind("/api/", 0) == 0 &&
      !SameText(request.get_header_value(kTokenHeader), fToken)) {
    SendError(response, 401, "the request lacks the token printed when the server started");
    return false;
  }
  return true;
}

void TWebServer::Route() {
  fHttp->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        return DoorsOpen(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                            : httplib::Server::HandlerResponse::Handled;
      });
  fHttp->Get("/api/samples", [this](const auto& rq, auto& rs) { Samples(rq, rs); });
  fHttp->Get(R"(/api/samples/([A-Za-z0-9_.-]+\.xml))",
             [this](const auto& rq, auto& rs) { Samples(rq, rs); });
  fHttp->Post("/api/sessions", [this](const auto&, auto& rs) { NewSession(rs); });
  fHttp->Post(kSessionPath, [this](const auto& rq, auto& rs) { SessionRequest(rq, rs); });
  fHttp->Post(std::string(kSessionPath) + "/files",
              [this](const auto& rq, auto& rs) { Upload(rq, rs); });
  fHttp->Delete(kSessionPath, [this](const auto& rq, auto& rs) { EndSession(rq, rs); });
  fHttp->Get(R"(/.*)", [](const httplib::Request& request, httplib::Response& response) {
    const TWebAsset* asset = FindWebAsset(request.path == "/" ? "/index.html" : request.path);
    if (!asset) return SendError(response, 404, "no such page");
    response.set_content(std::string(asset->Data), std::string(asset->Type).c_str());
    response.set_header("Cache-Control", "no-store");
  });
  fHttp->set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        try {
          std::rethrow_exception(std::move(error));
        } catch (const std::exception& e) {
          SendError(response, 500, e.what());
        } catch (...) {
          SendError(response, 500, "an error of unknown kind");
        }
      });
}

// The list of samples, or one sample's text.
void TWebServer::Samples(const httplib::Request& request, httplib::Response& response) const {
  if (request.matches.size() > 1) {
    const std::filesystem::path file = fOptions.SamplesDir / request.matches[1].str();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
      return SendError(response, 404, "no sample " + request.matches[1].str());
    return SendJson(response, {{"ok", true}, {"text", ReadTextFile(file.string())}});
  }
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fOptions.SamplesDir, error))
    if (entry.is_regular_file() && entry.path().extension() == ".xml")
      names.insert(entry.path().filename().string());
  SendJson(response, {{"ok", true}, {"samples", names}, {"user", fOptions.Defaults.User}});
}

void TWebServer::NewSession(httplib::Response& response) {
  auto session = std::make_shared<TWebSession>();
  const std::string id = RandomHex();
  std::string pattern = (std::filesystem::temp_directory_path() / "repform-web-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return SendError(response, 500, "cannot make a session folder");
  session->Folder = std::filesystem::canonical(pattern);
  {
    // Whatever names a file (a value set, a profile loaded, a dialog answered), the editors
    // read only the session's uploads.
    THostOptions defaults = fOptions.Defaults;
    defaults.UploadRoot = session->Folder.string();
    std::lock_guard model(ModelLock());
    session->Session = std::make_unique<TSession>(std::move(defaults), *fServer);
  }
  {
    std::lock_guard lock(fSessionsLock);
    if (static_cast<int>(fSessions.size()) >= fOptions.MaxSessions) {
      response.status = 503;
    } else {
      fSessions[id] = session;
    }
  }
  if (response.status == 503) {
    EndSessions({session});
    return SendError(response, 503, "too many open sessions; close a tab");
  }
  SendJson(response, {{"ok", true}, {"session", id}});
}

TWebServer::TSessionPtr TWebServer::FindSession(const std::string& id) {
  std::lock_guard lock(fSessionsLock);
  auto found = fSessions.find(id);
  if (found == fSessions.end()) return nullptr;
  found->second->LastUsed = std::chrono::steady_clock::now();
  return found->second;
}

void TWebServer::SessionRequest(const httplib::Request& request, httplib::Response& response) {
  TSessionPtr session = FindSession(request.matches[1].str());
  if (!session) return SendError(response, 404, "the session has ended; open the form again");
  // Bounded as a session line is, before anything here reads or copies the body.
  TJson body;
  try {
    body = ParseJsonText(request.body);
  } catch (const Exception& e) {
    return SendJson(response, {{"ok", false}, {"error", "the request is " + e.Message()}});
  }
  std::lock_guard own(session->Lock);
  TJson answer;
  try {
    CheckWebRequest(body, session->Folder);
    std::lock_guard model(ModelLock());
    session->Session->Activate();
    answer = session->Session->Handle(body);
    if (body.value("cmd", "") == "tree" && answer.value("ok", false) && session->Session->Form())
      AddGlyphs(*session->Session->Form(), answer["tree"]);
  } catch (const std::exception& e) {
    answer = {{"ok", false}, {"error", e.what()}};
    if (body.is_object() && body.contains("id")) answer["id"] = body["id"];
  }
  SendJson(response, answer);
}

// Stores the request's body as a file of the session's folder, named by the server after the
// name the browser gave; answers the path the open dialog then takes.
void TWebServer::Upload(const httplib::Request& request, httplib::Response& response) {
  TSessionPtr session = FindSession(request.matches[1].str());
  if (!session) return SendError(response, 404, "the session has ended; open the form again");
  std::lock_guard own(session->Lock);
  if (session->Uploads >= fOptions.MaxUploads ||
      request.body.size() > fOptions.MaxUploadBytes - session->UploadedBytes)
    return SendError(response, 413,
                     "this session has stored as many files as it may (" +
                         std::to_string(fOptions.MaxUploads) + " files, " +
                         std::to_string(fOptions.MaxUploadBytes >> 20) + " MiB)");
  session->UploadedBytes += request.body.size();
  const std::filesystem::path folder = session->Folder / std::to_string(++session->Uploads);
  std::filesystem::create_directory(folder);
  const std::filesystem::path file = folder / SafeFileName(request.get_param_value("name"));
  std::ofstream out(file, std::ios::binary);
  out.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
  out.close();
  if (!out) return SendError(response, 500, "cannot store the file");
  SendJson(response, {{"ok", true}, {"path", file.string()}, {"size", request.body.size()}});
}

void TWebServer::EndSession(const httplib::Request& request, httplib::Response& response) {
  TSessionPtr session;
  {
    std::lock_guard lock(fSessionsLock);
    auto found = fSessions.find(request.matches[1].str());
    if (found != fSessions.end()) {
      session = found->second;
      fSessions.erase(found);
    }
  }
  if (session) EndSessions({session});
  SendJson(response, {{"ok", true}});
}

// Closes the sessions' reports (each under its own activation) and removes their folders.
void TWebServer::EndSessions(std::vector<TSessionPtr> sessions) {
  for (TSessionPtr& session : sessions) {
    std::lock_guard own(session->Lock);
    std::lock_guard model(ModelLock());
    if (!session->Session) continue;
    session->Session->Activate();
    session->Session.reset();
  }
}

void TWebServer::ReapIdle() {
  std::unique_lock lock(fSessionsLock);
  const auto period = std::clamp<std::chrono::milliseconds>(
      fOptions.IdleTimeout / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(30000));
  while (!fStopping) {
    fReaperWake.wait_for(lock, period);
    const auto now = std::chrono::steady_clock::now();
    std::vector<TSessionPtr> idle;
    for (auto it = fSessions.begin(); it != fSessions.end();) {
      if (now - it->second->LastUsed > fOptions.IdleTimeout) {
        idle.push_back(it->second);
        it = fSessions.erase(it);
      } else {
        ++it;
      }
    }
    lock.unlock();
    EndSessions(std::move(idle));
    lock.lock();
  }
}

std::filesystem::path DefaultSamplesDir() {
  std::error_code error;
  std::filesystem::path built = REPFORM_SAMPLES_DEFAULT;
  if (std::filesystem::is_directory(built, error)) return built;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  for (const char* relative :
       {"samples", "../samples", "../../samples", "../share/repform/samples"})
    if (std::filesystem::is_directory(exe.parent_path() / relative, error))
      return std::filesystem::weakly_canonical(exe.parent_path() / relative, error);
  return built;
}

namespace {

int PortOf(const std::string& text) {
  size_t used = 0;
  int port = -1;
  try {
    port = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || port < 0 || port > 65535)
    throw EUsage("--port wants a number from 0 to 65535, not '" + text + "'");
  return port;
}

// serve's own options taken out of args; the rest are host options.
TWebServerOptions ParseServeOptions(const std::vector<std::string>& args) {
  TWebServerOptions options;
  options.SamplesDir = DefaultSamplesDir();
  std::vector<std::string> rest;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--port" && args[i] != "--samples") {
      rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) throw EUsage("option " + args[i] + " wants a value");
    if (args[i] == "--port")
      options.Port = PortOf(args[++i]);
    else
      options.SamplesDir = args[++i];
  }
  options.Defaults = ParseHostOptions(rest, 0);
  if (!options.Defaults.Operands.empty())
    throw EUsage("serve takes no report file (the page opens one), not '" +
                 options.Defaults.Operands[0] + "'");
  if (!options.Defaults.Answers.empty()) throw EUsage("serve: dialogs are answered on the page");
  if (options.Defaults.Profile) throw EUsage("serve: profiles are loaded on the page");
  return options;
}

}  // namespace

int RunServe(const std::vector<std::string>& args, std::ostream& err) {
  TWebServerOptions options = ParseServeOptions(args);
  const TDatabaseChoice db = ChooseDatabase(options.Defaults);
  // The signals go to one thread that stops the server; every other thread blocks them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  TWebServer server(options);
  NoteNewDatabase(db, err);
  err << "repform: serving " << server.Url() << "\n";
  err.flush();
  std::atomic<bool> done = false;
  std::thread watcher([&] {
    const timespec wait = {0, 200'000'000};
    while (!done)
      if (sigtimedwait(&signals, nullptr, &wait) >= 0) break;
    while (!done) {  // a signal that comes before the server runs stops it once it does
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  server.Listen();
  done = true;
  watcher.join();
  return 0;
}
