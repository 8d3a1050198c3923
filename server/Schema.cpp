// The server's database schema and its first filling.
#include "server/Schema.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/Database.h"
#include "server/SampleData.h"

namespace {

// SQLite runs this text and OwnObjects parses it, so its layout matters: each object must begin a
// line with CREATE in capitals, then TABLE or INDEX, then the name, with single spaces. IF NOT
// EXISTS or UNIQUE INDEX would be read as a wrong name or type, and EnsureSchema would then refuse
// databases it had created itself. The line break right after the opening parenthesis lets the
// first table match as well.
constexpr const char* kSchemaSql = R"SQL(
CREATE TABLE schema_version (version INTEGER NOT NULL);
-- A reference (directory) of the host: its short caption for code fields, its full title and
-- the mask of its codes ('' when codes are free text).
CREATE TABLE reference (
  name TEXT PRIMARY KEY,
  caption TEXT NOT NULL,
  title TEXT NOT NULL,
  mask TEXT NOT NULL
);
CREATE TABLE reference_row (
  ref_name TEXT NOT NULL REFERENCES reference(name),
  id INTEGER NOT NULL,
  code TEXT NOT NULL,
  caption TEXT NOT NULL,
  parent_id INTEGER,
  PRIMARY KEY (ref_name, id)
);
CREATE INDEX reference_row_code ON reference_row(ref_name, code);
-- A code name of the filters, the reference it reads and its caption by code name.
CREATE TABLE code_kind (
  position INTEGER PRIMARY KEY,
  code_name TEXT NOT NULL UNIQUE,
  ref_name TEXT NOT NULL REFERENCES reference(name),
  coord_caption TEXT NOT NULL
);
CREATE TABLE user_divider (
  user_name TEXT NOT NULL,
  repform_name TEXT NOT NULL,
  divide INTEGER NOT NULL,
  caption TEXT NOT NULL,
  PRIMARY KEY (user_name, repform_name, divide)
);
-- seq grows with every save, so the highest one is the last saved profile.
CREATE TABLE report_profile (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  user_name TEXT NOT NULL,
  repform_name TEXT NOT NULL,
  profile_name TEXT NOT NULL,
  saved_at TEXT NOT NULL DEFAULT (datetime('now')),
  profile TEXT NOT NULL,
  UNIQUE (user_name, repform_name, profile_name)
);
)SQL";

// The schema's own objects (tables, indexes, views, triggers) as "table NAME", in name order;
// SQLite's internal objects (sqlite_sequence, automatic indexes) are not counted.
std::set<std::string> SchemaObjects(TDatabase& db) {
  // In LIKE a bare underscore matches one arbitrary character, so it is escaped; otherwise a
  // foreign table named sqliteX1 would be skipped as if it were internal.
  TStatement query(db,
                   "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
                   "ESCAPE '\\' ORDER BY name");
  std::set<std::string> objects;
  while (query.Step()) objects.insert(query.Text(0) + " " + query.Text(1));
  return objects;
}

// What this server's schema creates, as SchemaObjects names it: each statement of the schema
// that begins a line "CREATE TABLE name" or "CREATE INDEX name". Read from the text rather than
// from a database made for the purpose, which would cost every start a schema's creation.
const std::set<std::string>& OwnObjects() {
  static const std::set<std::string> objects = [] {
    std::set<std::string> found;
    const std::string_view sql = kSchemaSql;
    const std::string_view create = "\nCREATE ";
    // On the line "CREATE INDEX reference_row_code ON ..." kind points at INDEX, name just past
    // the space after it, and end at the space before ON, which gives "index reference_row_code".
    // For a table the name ends at the space before the parenthesis.
    for (size_t at = sql.find(create); at != std::string_view::npos;
         at = sql.find(create, at + 1)) {
      const size_t kind = at + create.size();
      const size_t name = sql.find(' ', kind) + 1;
      const size_t end = sql.find_first_of(" (", name);
      std::string type(sql.substr(kind, name - 1 - kind));
      // sqlite_master stores the type in lower case, so TABLE must become table or no entry would
      // match.
      for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      found.insert(type + " " + std::string(sql.substr(name, end - name)));
    }
    return found;
  }();
  return objects;
}

std::string Listed(const std::vector<std::string>& objects) {
  std::string text;
  for (const std::string& object : objects) text += (text.empty() ? "" : ", ") + object;
  return text;
}

// Raises unless the database holds the schema's objects and nothing besides them.
void CheckObjects(TDatabase& db, const std::set<std::string>& found) {
  const std::set<std::string>& own = OwnObjects();
  std::vector<std::string> foreign;
  std::vector<std::string> missing;
  // std::set_difference needs both ranges sorted the same way, which two std::set of strings
  // guarantee. A file with both foreign and missing objects is refused for the foreign ones.
  std::set_difference(found.begin(), found.end(), own.begin(), own.end(),
                      std::back_inserter(foreign));
  std::set_difference(own.begin(), own.end(), found.begin(), found.end(),
                      std::back_inserter(missing));
  if (!foreign.empty()) db.Refuse("not a database of this server: it holds " + Listed(foreign));
  if (!missing.empty()) db.Refuse("tables of this server are missing: " + Listed(missing));
}

// Call only after CheckObjects, which has made sure that schema_version exists; without the table
// the query itself would fail.
std::int64_t StoredVersion(TDatabase& db) {
  TStatement query(db, "SELECT version FROM schema_version");
  if (!query.Step()) db.Refuse("the schema_version table is empty");
  return query.Int(0);
}

void LoadSampleData(TDatabase& db) {
  TStatement reference(
      db, "INSERT INTO reference (name, caption, title, mask) VALUES (?1, ?2, ?3, ?4)");
  TStatement row(db,
                 "INSERT INTO reference_row (ref_name, id, code, caption, parent_id) "
                 "VALUES (?1, ?2, ?3, ?4, ?5)");
  // A reference goes in before its rows, and the code kinds come after every reference, so the
  // name each REFERENCES clause points to is already stored at each insert.
  for (const TSampleReference& ref : SampleReferences()) {
    reference.Bind(1, ref.Name).Bind(2, ref.Caption);
    reference.Bind(3, ref.Title).Bind(4, ref.Mask).Run();
    reference.Reset();
    for (const TSampleRow& r : ref.Rows) {
      row.Bind(1, ref.Name).Bind(2, r.Id).Bind(3, r.Code);
      row.Bind(4, r.Caption);
      if (r.ParentId != 0) row.Bind(5, r.ParentId);
      row.Run();
      row.Reset();
    }
  }
  TStatement kind(db,
                  "INSERT INTO code_kind (position, code_name, ref_name, coord_caption) "
                  "VALUES (?1, ?2, ?3, ?4)");
  // Positions count from 1 in list order, so the primary key keeps the order of SampleCodeKinds.
  std::int64_t position = 0;
  for (const TSampleCodeKind& k : SampleCodeKinds()) {
    kind.Bind(1, ++position).Bind(2, k.CodeName).Bind(3, k.RefName);
    kind.Bind(4, k.CoordCaption).Run();
    kind.Reset();
  }
}

}  // namespace

void EnsureSchema(TDatabase& db) {
  // The immediate transaction also keeps a second process from creating the schema twice.
  TTransaction transaction(db);
  // A zero-byte file is a valid empty SQLite database, so it counts as new just like a file that
  // did not exist.
  const std::set<std::string> found = SchemaObjects(db);
  if (!found.empty()) {
    CheckObjects(db, found);
    const std::int64_t version = StoredVersion(db);
    // An older version is refused like a newer one; nothing here converts a database.
    if (version != kSchemaVersion) {
      db.Refuse("schema version " + std::to_string(version) +
                " is not the version this server knows (" + std::to_string(kSchemaVersion) + ")");
    }
    transaction.Commit();
    return;
  }
  db.Exec(kSchemaSql);
  LoadSampleData(db);
  // The next start reads this row through StoredVersion. It is committed together with the tables
  // and the sample rows, so a start finds either all of them or none.
  TStatement version(db, "INSERT INTO schema_version (version) VALUES (?1)");
  version.Bind(1, std::int64_t{kSchemaVersion}).Run();
  transaction.Commit();
}
