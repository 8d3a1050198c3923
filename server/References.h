// Reference (directory) look-ups of the application server: the classification data that the
// host's budget-code services read once a session, and the rows of one reference by key or by
// a text filter. Used by TAppServer's dispatch and by the record-form preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/ServerRequest.h"

struct TStoredReferenceRow {
  std::int64_t Id = 0;
  std::string Code;
  std::string Caption;
  std::optional<std::int64_t> ParentId;
};

// "get_classification": every reference with caption, title and mask, every code kind with its
// reference and its caption by code name.
void GetClassification(const TRequestContext& ctx);
// "get_reference": rows of REF_NAME, restricted to KEY children or to FILTER, at most LIMIT.
void GetReference(const TRequestContext& ctx);

bool ReferenceExists(TDatabase& db, const std::string& refName);
// Fields a row is located by ("ID", "CODE") and fields it shows (those and "CAPTION").
bool IsKeyField(const std::string& field);
bool IsRowField(const std::string& field);
// The first row (by ID) whose keyField, as text, equals key.
std::optional<TStoredReferenceRow> LocateRow(TDatabase& db, const std::string& refName,
                                             const std::string& keyField, const std::string& key);
// The row's value of a field IsRowField accepts.
std::string RowField(const TStoredReferenceRow& row, const std::string& field);
