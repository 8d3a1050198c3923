// Small RAII wrappers over the SQLite C API for the application server: a connection, a
// prepared statement with bound parameters, and a transaction that rolls back unless committed.
// Every failure raises EDatabaseError "database PATH: " and SQLite's own message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDatabase {
 public:
  // Opens the file, creating it when missing.
  explicit TDatabase(const std::string& path);
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  // Runs SQL text that takes no parameters (schema statements, pragmas).
  void Exec(const std::string& sql);

  sqlite3* Handle() const { return fHandle; }
  const std::string& Path() const { return fPath; }
  // Raises EDatabaseError naming the file, with what, followed by the connection's last error
  // message.
  [[noreturn]] void Fail(const std::string& what) const;
  // Raises EDatabaseError "database PATH: message".
  [[noreturn]] void Refuse(const std::string& message) const;

 private:
  std::string fPath;
  sqlite3* fHandle = nullptr;
};

class TStatement {
 public:
  TStatement(TDatabase& db, const std::string& sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameters are numbered from 1, as in SQL's "?1".
  TStatement& Bind(int index, const std::string& value);
  TStatement& Bind(int index, std::int64_t value);

  // Advances to the next row; false when the statement is done.
  bool Step();
  // Runs a statement that yields no rows.
  void Run();
  // Resets the statement for another run with new bindings.
  void Reset();

  // Columns are numbered from 0.
  bool IsNull(int column) const;
  std::string Text(int column) const;
  std::int64_t Int(int column) const;

 private:
  TDatabase& fDb;
  sqlite3_stmt* fHandle = nullptr;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit ran.
class TTransaction {
 public:
  explicit TTransaction(TDatabase& db);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  void Commit();

 private:
  TDatabase& fDb;
  bool fDone = false;
};
