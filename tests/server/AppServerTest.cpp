/*
 * Checks how the server answers broken requests, keeps its data over a reopen, refuses database
 * files it cannot use, and picks its default path. Request failures are expected back as error
 * answers, while failures to open a file are expected as EDatabaseError from the TAppServer
 * constructor. Tests that change the database file do it through a second TDatabase connection,
 * scoped so that it closes before the next step. The two refusal tests first release the fixture's
 * fServer, so that no server holds the file while it is altered.
 */
#include <cstdlib>
#include <fstream>

#include "ServerFixture.h"
#include "server/Database.h"

TEST_F(ServerTest, MalformedRequestsAnswerErrors) {
  struct Case {
    // A std::string and not a char pointer, because one request holds a NUL byte that would end a
    // C string early.
    std::string request;
    TErrorCode code;
    const char* message;
  };
  // The length 44 covers 38 bytes of valid element, the NUL and the 5 bytes of "<junk", which is
  // why the error is expected at column 39. Character references such as &#1; are refused like the
  // raw bytes. The last rows do parse: a wrong root is refused even with a known action, and
  // action names are case-sensitive.
  for (const Case& c : std::initializer_list<Case>{
           {"", TErrorCode::MalformedXml, "holds no element"},
           {std::string("<REPFORM action='get_classification'/>\0<junk", 44),
            TErrorCode::MalformedXml, "U+0000 is not allowed in XML at line 1, column 39"},
           // Nothing the answer could not carry gets in, raw or as a reference.
           {"<REPFORM action='\xF8'/>", TErrorCode::MalformedXml, "invalid UTF-8 sequence"},
           {"<REPFORM action='a\x01'/>", TErrorCode::MalformedXml, "is not allowed in XML"},
           {"<REPFORM action='set_user_dividers' REPFORM_NAME='r' DIVIDE='1000' "
            "DIVIDE_CAPTION='a&#1;b'/>",
            TErrorCode::MalformedXml, "attribute DIVIDE_CAPTION of <REPFORM>"},
           {"<REPFORM action='x'><T>a&#31;</T></REPFORM>", TErrorCode::MalformedXml,
            "the text of <T>"},
           {"<!-- only a comment -->", TErrorCode::MalformedXml, "holds no element"},
           {"<REPFORM action='get_user_dividers'", TErrorCode::MalformedXml, "line 1, column"},
           {"<REPFORM action='x'>\n<A></B></REPFORM>", TErrorCode::MalformedXml, "line 2"},
           {"<REPFORM action='x'/><REPFORM action='x'/>", TErrorCode::MalformedXml,
            "more than one root"},
           {"text<REPFORM action='x'/>", TErrorCode::MalformedXml, "text outside"},
           {"<TASK action='get_user_dividers'/>", TErrorCode::BadRequest, "TASK, not REPFORM"},
           {"<REPFORM/>", TErrorCode::BadRequest, "attribute action is missing"},
           {"<REPFORM action='drop_everything'/>", TErrorCode::UnknownAction,
            "unknown action 'drop_everything'"},
           {"<REPFORM action='GET_USER_DIVIDERS' REPFORM_NAME='f'/>", TErrorCode::UnknownAction,
            "GET_USER_DIVIDERS"},
       }) {
    ExpectError(c.request, c.code, c.message);
  }
}

TEST_F(ServerTest, DataSurvivesReopenAndSampleDataIsLoadedOnce) {
  pugi::xml_document holder;
  AskOk(holder,
        "<REPFORM action='set_user_dividers' REPFORM_NAME='f' DIVIDE='1000' "
        "DIVIDE_CAPTION='тыс. р.'/>");
  AskOk(holder, "<REPFORM action='save_profile' REPFORM_NAME='f'><profile/></REPFORM>");
  // The whole answer is kept as text, so a sample row added, lost or moved by the second opening
  // would show up in the comparison.
  const std::string before =
      fServer->Execute("ivanov", "<REPFORM action='get_reference' REF_NAME='KFSR'/>");

  Reopen();

  EXPECT_EQ(fServer->Execute("ivanov", "<REPFORM action='get_reference' REF_NAME='KFSR'/>"),
            before);
  // Read before holder takes the next answer, since a pugi node is only a handle into its
  // document.
  const pugi::xml_node dividers =
      AskOk(holder, "<REPFORM action='get_user_dividers' REPFORM_NAME='f'/>");
  EXPECT_EQ(Attr(dividers.first_child(), "CAPTION"), "тыс. р.");
  const pugi::xml_node profile = AskOk(holder, "<REPFORM action='load_profile' REPFORM_NAME='f'/>");
  EXPECT_STREQ(profile.first_child().name(), "profile");
}

TEST_F(ServerTest, RefusesADatabaseOfAnotherSchemaVersion) {
  fServer.reset();
  {
    // The inner block closes this connection before the server below opens the same file.
    TDatabase db(DbPath());
    db.Exec("UPDATE schema_version SET version = 99");
  }
  try {
    TAppServer server(DbPath());
    // FAIL returns from the test, so a server that opens the file is reported here and never
    // reaches the handler.
    FAIL() << "opened a database of schema version 99";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("version 99"), std::string::npos) << e.what();
  }
}

// Only a new, empty file gets the schema; a file that holds anything else is refused as it is,
// and every database error names the file.
TEST_F(ServerTest, RefusesDatabasesItDidNotMake) {
  fServer.reset();
  struct Case {
    const char* name;
    std::string sql;   // run on a fresh file ("" for an empty file)
    std::string text;  // or the file's bytes, when not a database
    const char* error;
  };
  const std::string ours = DbPath();
  for (const Case& c : std::vector<Case>{
           {"other.db", "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('keep')", "",
            "not a database of this server: it holds table notes"},
           {"view.db", "CREATE VIEW v AS SELECT 1", "",
            "not a database of this server: it holds view v"},
           {"text.db", "", "plain text, not a database at all, long enough for a header....",
            "file is not a database"},
       }) {
    SCOPED_TRACE(c.name);
    const std::string path = (fDir / c.name).string();
    // Each case fills either sql or text. The connection ends with its block, so the file is
    // complete when its size is taken.
    if (c.text.empty()) {
      TDatabase db(path);
      db.Exec(c.sql);
    } else {
      std::ofstream(path, std::ios::binary) << c.text;
    }
    // Taken before the attempt and compared after it: a schema written before the refusal would
    // change the size.
    const auto size = std::filesystem::file_size(path);
    try {
      TAppServer server(path);
      FAIL() << "took over " << path;
    } catch (const EDatabaseError& e) {
      // Compares the full message, which also pins the path prefix.
      EXPECT_EQ(std::string(e.what()), "database " + path + ": " + c.error);
    }
    EXPECT_EQ(std::filesystem::file_size(path), size);
  }
  // Ours with a table gone, or with a table of another program beside them.
  for (const auto& [sql, error] : std::vector<std::pair<std::string, std::string>>{
           {"DROP TABLE user_divider", "tables of this server are missing: table user_divider"},
           {"DROP INDEX reference_row_code",
            "tables of this server are missing: index reference_row_code"},
           {"CREATE TABLE notes (x TEXT)", "not a database of this server: it holds table notes"},
       }) {
    SCOPED_TRACE(sql);
    // Each round starts without a file, so damage from the previous statement cannot cause this
    // round's error.
    std::filesystem::remove(ours);
    // The temporary server creates a complete database and is destroyed at the end of the
    // statement; the temporary connection on the next line then breaks it just as briefly.
    TAppServer(ours).Execute("ivanov", "<REPFORM action='list_profiles' REPFORM_NAME='f'/>");
    TDatabase(ours).Exec(sql);
    try {
      TAppServer server(ours);
      FAIL() << "opened " << ours << " after " << sql;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "database " + ours + ": " + error);
    }
  }
  // An empty file is new.
  const std::string empty = (fDir / "empty.db").string();
  std::ofstream(empty, std::ios::binary).close();
  // The schema is written by the constructor itself: the file has grown from 0 bytes before any
  // request is made.
  TAppServer server(empty);
  EXPECT_GT(std::filesystem::file_size(empty), 0u);
}

TEST_F(ServerTest, DatabaseFailuresBecomeErrorAnswers) {
  {
    // Unlike in the refusal test, fServer stays open while the table goes, so the failure arises
    // in the query and not at opening.
    TDatabase db(DbPath());
    db.Exec("DROP TABLE user_divider");
  }
  ExpectError("<REPFORM action='get_user_dividers' REPFORM_NAME='f'/>", TErrorCode::Database,
              "no such table: user_divider");
}

TEST(DefaultDatabasePath, FollowsXdgDataHomeThenHome) {
  // The process id keeps test runs that share the temporary directory apart.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("repform-path-" + std::to_string(getpid()));
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied because setenv may invalidate what getenv returned. The old pointers are used later
  // only to tell an unset variable from an empty one.
  const std::string xdg = savedXdg ? savedXdg : "";
  const std::string home = savedHome ? savedHome : "";

  setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
  EXPECT_EQ(DefaultDatabasePath(), (base / "xdg" / "repform" / "server.db").string());
  // Asking for the path also creates its directory.
  EXPECT_TRUE(std::filesystem::is_directory(base / "xdg" / "repform"));

  // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", (base / "home").c_str(), 1);
  EXPECT_EQ(DefaultDatabasePath(),
            (base / "home" / ".local" / "share" / "repform" / "server.db").string());

  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_THROW(DefaultDatabasePath(), std::runtime_error);

  // A variable that was unset is removed again and not left as an empty string. The EXPECT checks
  // above do not leave the function, so a failed comparison still gets here.
  savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
  std::filesystem::remove_all(base);
}
