// RAII wrappers over SQLite: connection, statements and transactions.
#include "server/Database.h"

#include <sqlite3.h>

namespace {

// How long a connection waits for another process's write lock before giving up.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

TDatabase::TDatabase(const std::string& path) : fPath(path) {
  const int rc =
      sqlite3_open_v2(path.c_str(), &fHandle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The message is copied into a string before the close, because SQLite's text belongs to the
  // handle. The close has to happen here: a constructor that throws never gets its destructor run.
  if (rc != SQLITE_OK) {
    // The handle exists even on failure (unless memory ran out) and carries the message.
    const std::string message = fHandle ? sqlite3_errmsg(fHandle) : sqlite3_errstr(rc);
    sqlite3_close(fHandle);
    Refuse("cannot open: " + message);
  }
  sqlite3_extended_result_codes(fHandle, 1);
  sqlite3_busy_timeout(fHandle, kBusyTimeoutMs);
  // SQLite keeps this setting per connection, so it has to be turned on at each open and is not
  // stored in the file.
  Exec("PRAGMA foreign_keys = ON");
}

TDatabase::~TDatabase() {
  sqlite3_close(fHandle);
}

void TDatabase::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(fHandle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : sqlite3_errmsg(fHandle);
    sqlite3_free(message);
    Refuse(text);
  }
}

void TDatabase::Fail(const std::string& what) const {
  Refuse(what + ": " + sqlite3_errmsg(fHandle));
}

void TDatabase::Refuse(const std::string& message) const {
  throw EDatabaseError("database " + fPath + ": " + message);
}

TStatement::TStatement(TDatabase& db, const std::string& sql) : fDb(db) {
  if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &fHandle,
                         nullptr) != SQLITE_OK) {
    db.Fail("cannot prepare statement");
  }
}

TStatement::~TStatement() {
  sqlite3_finalize(fHandle);
}

TStatement& TStatement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a caller may pass a temporary string that is
  // gone before Step runs.
  if (sqlite3_bind_text(fHandle, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fDb.Fail("cannot bind parameter " + std::to_string(index));
  }
  return *this;
}

TStatement& TStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(fHandle, index, value) != SQLITE_OK) {
    fDb.Fail("cannot bind parameter " + std::to_string(index));
  }
  return *this;
}

bool TStatement::Step() {
  const int rc = sqlite3_step(fHandle);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fDb.Fail("statement failed");
}

void TStatement::Run() {
  while (Step()) {
  }
}

// A reset alone keeps the old bindings; clearing them turns each parameter back to NULL, so a
// value from the previous run cannot leak into the next.
void TStatement::Reset() {
  sqlite3_reset(fHandle);
  sqlite3_clear_bindings(fHandle);
}

bool TStatement::IsNull(int column) const {
  return sqlite3_column_type(fHandle, column) == SQLITE_NULL;
}

std::string TStatement::Text(int column) const {
  // The text is fetched before its byte count, so the count describes the UTF-8 form just
  // produced. NULL comes back as an empty string; use IsNull to tell the two apart.
  const auto* text = sqlite3_column_text(fHandle, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(fHandle, column)));
}

std::int64_t TStatement::Int(int column) const {
  return sqlite3_column_int64(fHandle, column);
}

TTransaction::TTransaction(TDatabase& db) : fDb(db) {
  // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at the
  // first write inside the transaction.
  fDb.Exec("BEGIN IMMEDIATE");
}

TTransaction::~TTransaction() {
  if (fDone) return;
  try {
    fDb.Exec("ROLLBACK");
  } catch (const EDatabaseError&) {
    // SQLite may already have rolled back on its own (a full disk, an interrupt); nothing is
    // left to undo then.
  }
}

void TTransaction::Commit() {
  fDb.Exec("COMMIT");
  // Set only after COMMIT succeeded: when it throws, the flag stays false and the destructor rolls
  // back.
  fDone = true;
}
