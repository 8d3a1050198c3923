// Reference look-ups: classification records, keys and names for the host's references.
#include "server/References.h"

#include <vector>

#include "server/Database.h"

namespace {

constexpr std::int64_t kDefaultLimit = 100;
constexpr std::int64_t kMaxLimit = 10000;

// ReadRow picks these columns by position, so their order here and the indexes there must change
// together.
constexpr const char* kRowColumns = "SELECT id, code, caption, parent_id FROM reference_row ";

TStoredReferenceRow ReadRow(const TStatement& query) {
  TStoredReferenceRow row;
  row.Id = query.Int(0);
  row.Code = query.Text(1);
  row.Caption = query.Text(2);
  // Int would turn NULL into 0, so the test keeps a row without a parent distinct from one whose
  // parent is 0.
  if (!query.IsNull(3)) row.ParentId = query.Int(3);
  return row;
}

// Lower case for Latin and Cyrillic letters, with "ё" read as "е", so that a filter finds
// "Берёзка" however it is typed. Other bytes pass unchanged.
std::string Fold(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // At the last byte next is 0, which matches none of the two-byte cases, so a cut-off letter is
    // copied as it is and nothing is read past the end.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c + ('a' - 'A'));
    } else if ((c == 0xD0 && next == 0x81) || (c == 0xD1 && next == 0x91)) {  // Ё, ё
      // Both forms become D0 B5, the lower-case "е"; the extra increment skips the second byte,
      // which has been used up.
      out += "\xD0\xB5";
      ++i;
    } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А..П -> а..п
      out += '\xD0';
      // The lead byte stays the same in this half of the alphabet: "А" D0 90 becomes "а" D0 B0,
      // and "П" D0 9F becomes "п" D0 BF.
      out += static_cast<char>(next + 0x20);
      ++i;
    } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р..Я -> р..я
      // From "Р" on, the lower-case letters lie under the next lead byte, so the second byte goes
      // down: "Р" D0 A0 becomes "р" D1 80, and "Я" D0 AF becomes "я" D1 8F.
      out += '\xD1';
      out += static_cast<char>(next - 0x20);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string WithoutDots(std::string text) {
  std::erase(text, '.');
  return text;
}

// A filter matches a row whose code starts with the filter's digits (separators ignored, as
// the user may type a masked code) or whose caption contains the filter, case ignored.
class TRowFilter {
 public:
  // The filter is kept in two forms: "1.02" is tried as the code prefix "102" and as the caption
  // text "1.02". Dots are removed from the filter only; the stored code is compared as it stands.
  explicit TRowFilter(const std::string& filter)
      : fCode(WithoutDots(filter)), fCaption(Fold(filter)) {}

  bool Matches(const TStoredReferenceRow& row) const {
    // An empty prefix would match every code, so a filter of "." skips this test and is looked for
    // in the caption alone.
    if (!fCode.empty() && row.Code.compare(0, fCode.size(), fCode) == 0) return true;
    // An empty filter is found at position 0 of any caption, so it lets every row through;
    // GetReference relies on this when the request has no FILTER.
    return Fold(row.Caption).find(fCaption) != std::string::npos;
  }

 private:
  std::string fCode;
  std::string fCaption;
};

std::int64_t RequestLimit(const TRequestContext& ctx) {
  const pugi::xml_attribute attribute = ctx.Request.attribute("LIMIT");
  if (!attribute) return kDefaultLimit;
  std::int64_t limit = 0;
  // The bounds are inclusive. A LIMIT that is out of range is refused, not clamped, so the host
  // never gets a different limit from the one it asked for.
  if (!TryParseInt(attribute.value(), limit) || limit < 1 || limit > kMaxLimit) {
    throw ERequestError(TErrorCode::BadRequest, ActionOf(ctx) + ": LIMIT '" + attribute.value() +
                                                    "' is not a number from 1 to " +
                                                    std::to_string(kMaxLimit));
  }
  return limit;
}

std::vector<std::string> RequestKeys(const TRequestContext& ctx) {
  std::vector<std::string> keys;
  int index = 0;
  for (pugi::xml_node key : ctx.Request.children("KEY")) {
    ++index;
    // Only a missing VALUE is refused; an empty one is passed on as a key. The index counts from 1
    // so that the message points at the offending KEY.
    if (!key.attribute("VALUE")) {
      throw ERequestError(TErrorCode::BadRequest, ActionOf(ctx) + ": KEY " + std::to_string(index) +
                                                      ": attribute VALUE is missing");
    }
    keys.emplace_back(key.attribute("VALUE").value());
  }
  return keys;
}

// Rows of the keys, in the order of the keys, each row once; keys not found are left out.
std::vector<TStoredReferenceRow> RowsByKeys(TDatabase& db, const std::string& refName,
                                            const std::string& keyField,
                                            const std::vector<std::string>& keys) {
  std::vector<TStoredReferenceRow> rows;
  for (const std::string& key : keys) {
    std::optional<TStoredReferenceRow> row = LocateRow(db, refName, keyField, key);
    if (!row) continue;
    bool seen = false;
    // Rows are compared by Id, so keys 5, 7, 5 give the rows 5 and 7. The scan is linear in the
    // rows found so far.
    for (const TStoredReferenceRow& r : rows) seen = seen || r.Id == row->Id;
    if (!seen) rows.push_back(*row);
  }
  return rows;
}

// Rows that pass the filter, by code, at most limit + 1 (the extra one tells that there are
// more).
std::vector<TStoredReferenceRow> RowsByFilter(TDatabase& db, const std::string& refName,
                                              const std::string& filter, std::int64_t limit) {
  const TRowFilter rowFilter(filter);
  std::vector<TStoredReferenceRow> rows;
  // The filter runs in C++ and not in SQL because SQLite's own case folding covers only ASCII
  // letters by default. The id breaks ties between equal codes, so the order, and with it the cut
  // at the limit, is stable.
  TStatement query(db, std::string(kRowColumns) + "WHERE ref_name = ?1 ORDER BY code, id");
  query.Bind(1, refName);
  // The size is tested before Step, so no further row is fetched once the extra one is in. With a
  // limit of 100 the loop stops at 101 matches.
  while (static_cast<std::int64_t>(rows.size()) <= limit && query.Step()) {
    TStoredReferenceRow row = ReadRow(query);
    if (rowFilter.Matches(row)) rows.push_back(std::move(row));
  }
  return rows;
}

void AppendRow(pugi::xml_node parent, const TStoredReferenceRow& row) {
  pugi::xml_node element = parent.append_child("ROW");
  element.append_attribute("ID") = static_cast<long long>(row.Id);
  element.append_attribute("CODE") = row.Code.c_str();
  element.append_attribute("CAPTION") = row.Caption.c_str();
  if (row.ParentId) element.append_attribute("PARENT_ID") = static_cast<long long>(*row.ParentId);
}

// The query must stand on a row and select name, caption, title and mask in that order;
// GetClassification and GetReference both do so.
void AppendReference(pugi::xml_node parent, const TStatement& query) {
  pugi::xml_node element = parent.append_child("REFERENCE");
  element.append_attribute("NAME") = query.Text(0).c_str();
  element.append_attribute("CAPTION") = query.Text(1).c_str();
  element.append_attribute("TITLE") = query.Text(2).c_str();
  element.append_attribute("MASK") = query.Text(3).c_str();
}

}  // namespace

bool ReferenceExists(TDatabase& db, const std::string& refName) {
  TStatement query(db, "SELECT 1 FROM reference WHERE name = ?1");
  query.Bind(1, refName);
  return query.Step();
}

bool IsKeyField(const std::string& field) {
  return field == "ID" || field == "CODE";
}

bool IsRowField(const std::string& field) {
  return IsKeyField(field) || field == "CAPTION";
}

// keyField is bound as a value, not pasted into the SQL, and anything but CODE means the id;
// callers check it with IsKeyField first. Ids are compared as text, so key "7" finds id 7 but "07"
// does not, and a key that is no number simply finds nothing.
std::optional<TStoredReferenceRow> LocateRow(TDatabase& db, const std::string& refName,
                                             const std::string& keyField, const std::string& key) {
  TStatement query(db, std::string(kRowColumns) +
                           "WHERE ref_name = ?1 AND "
                           "(CASE ?2 WHEN 'CODE' THEN code ELSE CAST(id AS TEXT) END) = ?3 "
                           "ORDER BY id LIMIT 1");
  query.Bind(1, refName).Bind(2, keyField).Bind(3, key);
  if (!query.Step()) return std::nullopt;
  return ReadRow(query);
}

std::string RowField(const TStoredReferenceRow& row, const std::string& field) {
  if (field == "ID") return std::to_string(row.Id);
  if (field == "CODE") return row.Code;
  // Any other name falls through to the caption, so the field has to be checked with IsRowField
  // beforehand.
  return row.Caption;
}

void GetClassification(const TRequestContext& ctx) {
  pugi::xml_node root = ctx.Answer.append_child("CLASSIFICATION");
  TStatement references(ctx.Db, "SELECT name, caption, title, mask FROM reference ORDER BY name");
  while (references.Step()) AppendReference(root, references);
  TStatement kinds(ctx.Db,
                   "SELECT code_name, ref_name, coord_caption FROM code_kind ORDER BY position");
  while (kinds.Step()) {
    pugi::xml_node code = root.append_child("CODE");
    code.append_attribute("NAME") = kinds.Text(0).c_str();
    code.append_attribute("REF_NAME") = kinds.Text(1).c_str();
    // The coordinate name is not stored but derived: a code named KIND would give KIND_ID.
    code.append_attribute("COORD_NAME") = (kinds.Text(0) + "_ID").c_str();
    code.append_attribute("COORD_CAPTION") = kinds.Text(2).c_str();
  }
}

void GetReference(const TRequestContext& ctx) {
  const std::string refName = RequiredAttribute(ctx, "REF_NAME");
  const std::string keyField = OptionalAttribute(ctx.Request, "KEY_FIELD", "ID");
  if (!IsKeyField(keyField)) {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": KEY_FIELD '" + keyField + "' is not ID or CODE");
  }
  const std::int64_t limit = RequestLimit(ctx);
  const std::vector<std::string> keys = RequestKeys(ctx);
  const pugi::xml_attribute filter = ctx.Request.attribute("FILTER");
  // An empty FILTER attribute still counts as given, so it clashes with KEY elements too.
  if (!keys.empty() && filter) {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": KEY elements and FILTER cannot be combined");
  }
  TStatement reference(ctx.Db, "SELECT name, caption, title, mask FROM reference WHERE name = ?1");
  reference.Bind(1, refName);
  // The reference is looked up before its rows, so an unknown name is reported as an error and not
  // answered as a reference with no rows.
  if (!reference.Step()) {
    throw ERequestError(TErrorCode::UnknownReference,
                        ActionOf(ctx) + ": unknown reference '" + refName + "'");
  }

  // Without FILTER the null attribute's value is an empty string, so a request with neither KEY
  // nor FILTER lists the reference from its first code.
  std::vector<TStoredReferenceRow> rows = keys.empty()
                                              ? RowsByFilter(ctx.Db, refName, filter.value(), limit)
                                              : RowsByKeys(ctx.Db, refName, keyField, keys);
  // RowsByFilter may return one row above the limit and RowsByKeys one per key, so both are cut
  // here. Three keys found with LIMIT 2 give the first two rows, COUNT 2 and MORE 1.
  const bool more = static_cast<std::int64_t>(rows.size()) > limit;
  if (more) rows.resize(static_cast<std::size_t>(limit));

  // The statement still stands on the row that the check above stepped to. The next line takes the
  // new element back as the first child, which holds as long as nothing was put into the answer
  // before it.
  AppendReference(ctx.Answer, reference);
  pugi::xml_node root = ctx.Answer.first_child();
  root.append_attribute("COUNT") = static_cast<long long>(rows.size());
  root.append_attribute("MORE") = more ? "1" : "0";
  for (const TStoredReferenceRow& row : rows) AppendRow(root, row);
}
