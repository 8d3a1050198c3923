// The user's own names of a report form's units of measure.
#include "server/UserDividers.h"

#include "server/Database.h"

namespace {

std::int64_t RequestDivisor(const TRequestContext& ctx) {
  const std::string text = RequiredAttribute(ctx, "DIVIDE");
  std::int64_t divisor = 0;
  // The sign rules of TryParseInt apply: "+1000" gives 1000, while "0", "-5" and "1.5" are
  // refused.
  if (!TryParseInt(text, divisor) || divisor < 1) {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": DIVIDE '" + text + "' is not a positive integer");
  }
  return divisor;
}

}  // namespace

void GetUserDividers(const TRequestContext& ctx) {
  const std::string& user = RequiredUser(ctx);
  const std::string repForm = RequiredAttribute(ctx, "REPFORM_NAME");
  // The root is appended after both checks, so a refused request leaves the answer empty.
  pugi::xml_node root = ctx.Answer.append_child("DIVIDERS");
  root.append_attribute("REPFORM_NAME") = repForm.c_str();
  TStatement query(ctx.Db,
                   "SELECT divide, caption FROM user_divider "
                   "WHERE user_name = ?1 AND repform_name = ?2 ORDER BY divide");
  query.Bind(1, user).Bind(2, repForm);
  while (query.Step()) {
    pugi::xml_node entry = root.append_child("DIVIDE");
    entry.append_attribute("VALUE") = static_cast<long long>(query.Int(0));
    entry.append_attribute("CAPTION") = query.Text(1).c_str();
  }
}

// Everything is read and checked before a statement runs, so a refused request changes no row.
void SetUserDividers(const TRequestContext& ctx) {
  const std::string& user = RequiredUser(ctx);
  const std::string repForm = RequiredAttribute(ctx, "REPFORM_NAME");
  const std::int64_t divisor = RequestDivisor(ctx);
  // Empty text is allowed here because it asks for removal, but a request without the attribute is
  // still refused.
  const std::string caption = RequiredAttribute(ctx, "DIVIDE_CAPTION", false);
  if (caption.empty()) {
    TStatement remove(ctx.Db,
                      "DELETE FROM user_divider "
                      "WHERE user_name = ?1 AND repform_name = ?2 AND divide = ?3");
    // Removing a name that was never stored deletes no row and is still answered with OK.
    remove.Bind(1, user).Bind(2, repForm).Bind(3, divisor).Run();
  } else {
    // The primary key is user, form and divisor, so a second caption for the same three replaces
    // the first instead of failing.
    TStatement store(ctx.Db,
                     "INSERT OR REPLACE INTO user_divider (user_name, repform_name, divide, "
                     "caption) VALUES (?1, ?2, ?3, ?4)");
    store.Bind(1, user).Bind(2, repForm).Bind(3, divisor).Bind(4, caption).Run();
  }
  AnswerOk(ctx);
}
