// The playground's server over loopback: its doors, sessions that do not touch one another,
// uploads kept in their session's folder.
#include "app/WebServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "AppTestSupport.h"
#include "app/FormJson.h"

namespace {

// Runs the web server inside the test process and checks it from outside, through real HTTP
// requests on loopback. For each test SetUp starts a server on a free port with its listener on a
// second thread, and TearDown stops and joins it. The tests open sessions with a token taken
// straight from the server object, post JSON commands to them, and judge the answers by HTTP
// status or by the "ok" and "error" fields of the body. Session state, uploads and limits live in
// the server, while the temporary folder belongs to the fixture and so outlasts a server restarted
// within a test.
class WebServer : public ::testing::Test {
 protected:
  void SetUp() override {
    TWebServerOptions options;
    options.Defaults.Db = dir.File("s.db");
    // Port 0 lets the system pick a free port, so the real number has to be read back through
    // Port(), as the client below does.
    options.Port = 0;
    options.SamplesDir = REPFORM_SAMPLES_DIR;
    // The limits are small so that tests can cross them cheaply: 1 MiB for a request, and 3 MiB
    // and 4 files of uploads for a session. The tests on sizes and shares compute their bodies
    // from these numbers.
    options.MaxRequestBytes = 1 << 20;
    options.MaxUploadBytes = 3 << 20;
    options.MaxUploads = 4;
    options.IdleTimeout = idle;
    server = std::make_unique<TWebServer>(options);
    listener = std::thread([this] { server->Listen(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    ASSERT_TRUE(client->Get("/"));  // the server runs: Stop() takes effect from here on
  }
  void TearDown() override {
    // Stop comes before join because the thread is inside Listen(); joining first would wait for a
    // loop nobody has told to end.
    server->Stop();
    listener.join();
  }

  httplib::Headers Token() const { return {{"X-Repform-Token", server->Token()}}; }
  std::string NewSession() {
    auto answer = client->Post("/api/sessions", Token(), "", "application/json");
    return TJson::parse(answer->body)["session"];
  }
  // Returns the parsed body whatever the HTTP status, so a refused command is seen as "ok" being
  // false with an "error" text.
  TJson Send(const std::string& session, const TJson& request) {
    auto answer =
        client->Post("/api/sessions/" + session, Token(), request.dump(), "application/json");
    return TJson::parse(answer->body);
  }
  // Fetches the sample's text and sends it inline as the report. Opening by a file path would not
  // do here: UploadsStayInTheSessionFolderAndGoWithIt expects that to be refused.
  TJson OpenSample(const std::string& session, const std::string& name) {
    auto sample = client->Get("/api/samples/" + name, Token());
    return Send(session, {{"cmd", "open"}, {"report", TJson::parse(sample->body)["text"]}});
  }

  // Read by SetUp, so a derived fixture has to change it in its constructor. Five minutes keeps
  // sessions from expiring during ordinary tests.
  std::chrono::milliseconds idle = std::chrono::minutes(5);
  // Declared before the server, so it is destroyed after it and the database folder is still there
  // while the server shuts down.
  TTempDir dir;
  std::unique_ptr<TWebServer> server;
  std::thread listener;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(WebServer, DoorsRefuseRequestsWithoutTokenFromElsewhereOrTooLarge) {
  const std::string self = "127.0.0.1:" + std::to_string(server->Port());
  struct Case {
    const char* what;
    std::string path;
    httplib::Headers headers;
    std::string body;
    int status;
  };
  // The table tells two refusals apart: 401 for a missing or wrong token, 403 for a foreign Origin
  // or Host. "This origin" expects 401 because the origin itself is accepted and only the token is
  // lacking. The name localhost is refused even with the right port. The large body is 2 MiB
  // against a request limit of 1 MiB.
  for (const Case& c : std::vector<Case>{
           {"the page needs no token", "/", {}, "", 200},
           {"no token", "/api/samples", {}, "", 401},
           {"a wrong token", "/api/samples", {{"X-Repform-Token", "0"}}, "", 401},
           {"the token", "/api/samples", Token(), "", 200},
           {"this origin", "/api/samples", {{"Origin", "http://" + self}}, "", 401},
           {"a foreign origin", "/", {{"Origin", "http://evil.example"}}, "", 403},
           {"a foreign host",
            "/",
            {{"Host", "evil.example:" + std::to_string(server->Port())}},
            "",
            403},
           {"localhost by name",
            "/",
            {{"Host", "localhost:" + std::to_string(server->Port())}},
            "",
            403},
           {"too large", "/api/sessions", Token(), std::string(2 << 20, 'x'), 413},
           {"an unknown page", "/nothing.html", {}, "", 404},
       }) {
    SCOPED_TRACE(c.what);
    // An empty body means GET, so a case that needs POST must carry a body.
    auto answer = c.body.empty() ? client->Get(c.path, c.headers)
                                 : client->Post(c.path, c.headers, c.body, "text/plain");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
  }
}

TEST_F(WebServer, ASecondServerCannotTakeThePort) {
  TWebServerOptions options;
  options.Defaults.Db = dir.File("s.db");
  options.Port = server->Port();
  // Construction alone has to throw; Listen() is never reached, so a taken port is reported before
  // any thread starts.
  EXPECT_THROW(TWebServer{options}, Exception);
}

TEST_F(WebServer, SessionsAreIndependentAndAnErrorInOneLeavesTheOther) {
  const std::string a = NewSession();
  const std::string b = NewSession();
  ASSERT_EQ(OpenSample(a, "basic_edit.xml")["ok"], true);
  ASSERT_EQ(OpenSample(b, "basic_edit.xml")["ok"], true);
  // Typing two letters reports two changes of SIGNER, one for each character and not one for the
  // whole text.
  EXPECT_EQ(Send(a, {{"cmd", "action"},
                     {"component", "SIGNEREdit"},
                     {"action", "type"},
                     {"text", "Ив"}})["changes"],
            TJson({"SIGNER", "SIGNER"}));
  // Three kinds of bad request: a component that does not exist, an unknown command, and valid
  // JSON that is not an object. Each must come back as an answer with "ok" false, leaving session
  // b usable for the check that follows.
  for (const TJson& bad : {TJson{{"cmd", "action"}, {"component", "NOSUCH"}, {"action", "click"}},
                           TJson{{"cmd", "nosuch"}}, TJson("not an object")})
    EXPECT_EQ(Send(b, bad)["ok"], false) << bad;
  EXPECT_EQ(Send(b, {{"cmd", "getValue"}, {"name", "SIGNER"}})["value"], "");
  EXPECT_EQ(Send(a, {{"cmd", "getValue"}, {"name", "SIGNER"}})["value"], "Ив");
  client->Delete("/api/sessions/" + b, Token());
  EXPECT_EQ(Send(a, {{"cmd", "getValue"}, {"name", "SIGNER"}})["value"], "Ив");
  // Two sessions were made and b was deleted, so just one is left.
  EXPECT_EQ(server->SessionCount(), 1);
}

// A body is held to the session's JSON limits before anything else reads it; the session goes on.
TEST_F(WebServer, HostileBodiesAnswerErrors) {
  const std::string session = NewSession();
  // Balanced brackets, 200,000 bytes in all: well-formed JSON below the 1 MiB request limit, so it
  // is the nesting check that has to refuse it and not the size check.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string body;
    std::string error;
  };
  // The second case also names a file as its report, yet the nesting error is the one expected, so
  // the limits apply before the command is looked at. In the third, {"cmd": "tree"} takes 15 bytes
  // and the NUL is byte 16, counted from one. The NUL is added as a std::string of length 1
  // because inside a plain literal it would end the text.
  for (const Case& c : std::vector<Case>{
           {R"({"cmd": "tree", "id": )" + deep + "}",
            "the request is nested deeper than 64 levels"},
           {R"({"cmd": "open", "report": "/etc/passwd", "id": )" + deep + "}",
            "the request is nested deeper than 64 levels"},
           {"{\"cmd\": \"tree\"}" + std::string(1, '\0') + "{}",
            "the request is not JSON at byte 16: a NUL character"},
       }) {
    SCOPED_TRACE(c.error);
    // Posted raw and not through Send, which takes a parsed TJson and so could not carry a
    // malformed body.
    auto answer = client->Post("/api/sessions/" + session, Token(), c.body, "application/json");
    ASSERT_TRUE(answer);
    const TJson json = TJson::parse(answer->body);
    EXPECT_EQ(json["ok"], false);
    EXPECT_EQ(json["error"], c.error);
  }
  EXPECT_EQ(Send(session, {{"cmd", "close"}})["ok"], true);
}

TEST_F(WebServer, TheTreeCarriesTheButtonsPictures) {
  // A bit button's own bitmap; the grid's tool bar buttons take their actions' pictures.
  for (const auto& [sample, picture] :
       {std::pair{"checklistmoving.xml", "data:image/bmp;base64,Qk"},
        std::pair{"grid.xml", "data:image/png;base64,iVBOR"}}) {
    const std::string s = NewSession();
    ASSERT_EQ(OpenSample(s, sample)["ok"], true);
    // Searches the whole tree as text, so the test depends neither on where the button sits nor on
    // the rest of the picture's data.
    const std::string tree = Send(s, {{"cmd", "tree"}})["tree"].dump();
    EXPECT_NE(tree.find(picture), std::string::npos) << sample;
  }
}

TEST_F(WebServer, UploadsStayInTheSessionFolderAndGoWithIt) {
  const std::string s = NewSession();
  ASSERT_EQ(OpenSample(s, "fileupload.xml")["ok"], true);
  // The name decodes to ../../etc/passwd. Only its last part, passwd, may survive in the stored
  // path.
  auto stored = client->Post("/api/sessions/" + s + "/files?name=..%2F..%2Fetc%2Fpasswd", Token(),
                             "a;b\n", "application/octet-stream");
  const std::string path = TJson::parse(stored->body)["path"];
  EXPECT_EQ(std::filesystem::path(path).filename(), "passwd");
  EXPECT_EQ(ReadAll(path), "a;b\n");
  const TJson click = {{"cmd", "action"}, {"component", "btnOpen"}, {"action", "click"}};
  // The same click is answered twice: first with an existing file outside the session's folder,
  // which is refused, then with the uploaded one, which is accepted. The only difference is where
  // the file lies.
  TJson foreign = click;
  foreign["answer"] = {{"open", {dir.Write("x.csv", "x")}}};
  EXPECT_EQ(Send(s, foreign)["ok"], false);
  TJson own = click;
  own["answer"] = {{"open", {path}}};
  EXPECT_EQ(Send(s, own)["ok"], true);
  EXPECT_NE(Send(s, {{"cmd", "task"}})["xml"].get<std::string>().find("passwd"), std::string::npos);
  // A report given as a path and a profile option given as a path are both refused, even though
  // the sample is a real file.
  for (const TJson& open : {TJson{{"cmd", "open"}, {"report", Sample("basic_edit.xml")}},
                            TJson{{"cmd", "open"},
                                  {"report", "<report/>"},
                                  {"options", {{"profile", dir.File("p.xml")}}}}})
    EXPECT_EQ(Send(s, open)["ok"], false) << open;
  client->Delete("/api/sessions/" + s, Token());
  // The file must be gone as soon as the delete request has been answered; nothing here waits for
  // a later cleanup.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WebServer, ASessionStoresAtMostItsShareOfFiles) {
  const std::string s = NewSession();
  auto upload = [&](size_t bytes) {
    return client
        ->Post("/api/sessions/" + s + "/files?name=a.csv", Token(), std::string(bytes, 'x'),
               "application/octet-stream")
        ->status;
  };
  // One upload is 921,600 bytes, under the 1 MiB request limit, so a 413 here comes from the
  // session's share. Three make 2,764,800 of 3,145,728 bytes and a fourth would pass that. The
  // refused upload uses up nothing: the next 10 bytes are stored as the fourth file, and the one
  // after fails on the count of 4 although its bytes would fit. Repeating the name a.csv does not
  // replace the earlier file in the count.
  EXPECT_EQ(upload(900 << 10), 200);
  EXPECT_EQ(upload(900 << 10), 200);
  EXPECT_EQ(upload(900 << 10), 200);
  EXPECT_EQ(upload(900 << 10), 413);  // more bytes than the share
  EXPECT_EQ(upload(10), 200);
  EXPECT_EQ(upload(10), 413);              // more files than the share
  const std::string other = NewSession();  // another session has its own share
  EXPECT_EQ(client
                ->Post("/api/sessions/" + other + "/files?name=a.csv", Token(), "x",
                       "application/octet-stream")
                ->status,
            200);
}

TEST_F(WebServer, TheUploadEditorReadsOnlyTheSessionsUploads) {
  const std::string secret = dir.Write("secret.csv", "top;secret\n");
  const std::string s = NewSession();
  const std::string report = ReadAll(Sample("fileupload.xml"));
  auto stored = client->Post("/api/sessions/" + s + "/files?name=a.csv", Token(), "a;b\n",
                             "application/octet-stream");
  const std::filesystem::path upload = TJson::parse(stored->body)["path"].get<std::string>();
  // The link lies in the upload folder but points at the secret, so a check of the path's text
  // alone would accept it.
  const std::string link = (upload.parent_path() / "link.csv").string();
  std::filesystem::create_symlink(secret, link);
  // Begins with the upload folder's own path and then climbs out, so comparing leading text would
  // not be enough to refuse it.
  const std::string climb = (upload.parent_path() / ".." / ".." / "..").string() + secret;
  const TJson open = {{"cmd", "open"}, {"report", report}};
  auto openWith = [&](const char* option, const std::string& value) {
    TJson request = open;
    request["options"] = {{option, {"SOURCE_FILES=" + value}}};
    return request;
  };
  auto setValue = [&](const std::string& path) {
    return TJson{{"cmd", "setValue"}, {"name", "SOURCE_FILES"}, {"value", path}};
  };
  const std::string xml = "<SOURCE_FILES FILENAME=\"" + secret + "\"/>";
  struct Case {
    const char* what;
    std::string file;
    std::vector<TJson> requests;
  };
  // Each case puts a file name into SOURCE_FILES by another route. Each list starts with an open,
  // so no value is left over from the case before. The profile case opens the report again between
  // saving and loading, so that the name can only come back from the profile.
  for (const Case& c : std::vector<Case>{
           {"setValue", secret, {open, setValue(secret)}},
           {"setValue, a link in the folder", link, {open, setValue(link)}},
           {"setValue, a climb out of the folder", climb, {open, setValue(climb)}},
           {"setXml", secret, {open, {{"cmd", "setXml"}, {"name", "SOURCE_FILES"}, {"xml", xml}}}},
           {"open's set", secret, {openWith("set", secret)}},
           {"open's set-xml", secret, {openWith("set-xml", xml)}},
           {"a saved profile loaded",
            secret,
            {open,
             setValue(secret),
             {{"cmd", "saveProfile"}, {"profile", "leak"}},
             open,
             {{"cmd", "loadProfile"}, {"profile", "leak"}}}},
       }) {
    SCOPED_TRACE(c.what);
    // Setting the name must succeed; the refusal is expected later, when task or run needs the
    // file. An assertion here keeps a failed setup from passing as a refusal.
    for (const TJson& request : c.requests) ASSERT_EQ(Send(s, request)["ok"], true) << request;
    for (const char* command : {"task", "run"}) {
      const TJson answer = Send(s, {{"cmd", command}});
      EXPECT_EQ(answer["ok"], false) << command;
      const std::string error = answer.value("error", "");
      EXPECT_NE(error.find("SOURCE_FILES"), std::string::npos) << error;
      // The error quotes the path as it was given: for the link that is the link's own path, not
      // the secret it points to.
      EXPECT_NE(error.find("'" + c.file + "'"), std::string::npos) << error;
    }
  }
  // The ways that name a file outright are refused at the door.
  TJson answered = {{"cmd", "action"}, {"component", "btnOpen"}, {"action", "click"}};
  for (const std::string& file : {secret, link, climb}) {
    answered["answer"] = {{"open", {file}}};
    EXPECT_EQ(Send(s, answered)["ok"], false) << file;
  }
  TJson profile = open;
  // The profile file exists and holds a profile element, so the refusal is about naming a file and
  // not about a missing one.
  profile["options"] = {{"profile", dir.Write("p.xml", "<profile/>")}};
  EXPECT_EQ(Send(s, profile)["ok"], false);
  // The session's own upload is read.
  ASSERT_EQ(Send(s, open)["ok"], true);
  // The counterpart to the refusals: the same setValue followed by run works once the path is the
  // session's own upload.
  ASSERT_EQ(Send(s, setValue(upload.string()))["ok"], true);
  EXPECT_EQ(Send(s, {{"cmd", "run"}})["ok"], true);
}

TEST_F(WebServer, SavedProfilesAndUnitNamesOutliveTheServer) {
  const std::string s = NewSession();
  ASSERT_EQ(OpenSample(s, "divideredit.xml")["ok"], true);
  EXPECT_EQ(Send(s, {{"cmd", "action"},
                     {"component", "sbEditSave"},
                     {"action", "click"},
                     {"answer", {{"input", "миллионы"}}}})["ok"],
            true);
  EXPECT_EQ(Send(s, {{"cmd", "saveProfile"}, {"profile", "p"}})["ok"], true);
  // Restarts the server by hand on the same folder and database. TearDown must come first, since
  // assigning to a std::thread that is still joinable ends the program. SetUp also makes a new
  // client, as the port may differ, and the framework's own TearDown later stops this second
  // server.
  TearDown();
  SetUp();
  const std::string again = NewSession();
  ASSERT_EQ(OpenSample(again, "divideredit.xml")["ok"], true);
  EXPECT_EQ(Send(again, {{"cmd", "loadProfile"}, {"profile", "p"}})["ok"], true);
  // The name typed before the restart has to show up among the new session's values, which proves
  // that it was stored outside the first server's memory.
  EXPECT_NE(Send(again, {{"cmd", "values"}}).dump().find("миллионы"), std::string::npos);
}

class IdleWebServer : public WebServer {
 protected:
  // The constructor runs after the base members have their defaults and before SetUp, so the
  // server is started with 50 ms.
  IdleWebServer() { idle = std::chrono::milliseconds(50); }
};

TEST_F(IdleWebServer, IdleSessionsEnd) {
  const std::string s = NewSession();
  // Waits up to 200 times 20 ms, about 4 seconds, and leaves as soon as the count reaches zero. It
  // asks the server object directly, so no request touches the session while it should be idle.
  for (int i = 0; i < 200 && server->SessionCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(server->SessionCount(), 0);
  // A command to an ended session still gets a JSON answer, with "ok" false.
  EXPECT_EQ(Send(s, {{"cmd", "close"}})["ok"], false);
}

}  // namespace
