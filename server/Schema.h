// The application server's database schema: creates the tables and loads the sample data on
// the first start, checks the schema version on every later one. Used by TAppServer.
#pragma once

class TDatabase;

// The schema version this server writes and reads.
constexpr int kSchemaVersion = 1;

// Creates schema and sample data in one transaction when the database is new; otherwise checks
// that its version is kSchemaVersion (EDatabaseError when it is not).
void EnsureSchema(TDatabase& db);
