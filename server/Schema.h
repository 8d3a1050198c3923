// The application server's database schema: creates the tables and loads the sample data in a
// new, empty file, and checks on every later start that the file holds this schema, all of it
// and nothing else, at this version. Used by TAppServer.
#pragma once

class TDatabase;

// The schema version this server writes and reads.
constexpr int kSchemaVersion = 1;

// Creates schema and sample data in one transaction when the database is empty; otherwise
// checks that it holds exactly the schema's tables and indexes at version kSchemaVersion, and
// raises EDatabaseError naming the file and what is foreign or missing when it does not. A
// refused file is left as it was.
void EnsureSchema(TDatabase& db);
