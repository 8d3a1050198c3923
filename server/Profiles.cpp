// Saved report profiles: saving, loading and listing them per user and report form.
#include "server/Profiles.h"

#include <sstream>

#include "server/Database.h"

namespace {

// Nodes other than elements, such as text, are skipped and do not count as a second profile. The
// returned node is a handle into the request document, not a copy.
pugi::xml_node ProfileElement(const TRequestContext& ctx) {
  pugi::xml_node profile;
  for (pugi::xml_node child : ctx.Request.children()) {
    if (child.type() != pugi::node_element) continue;
    if (profile) {
      throw ERequestError(TErrorCode::BadRequest,
                          ActionOf(ctx) + ": the request holds more than one profile element");
    }
    profile = child;
  }
  if (!profile) {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": the request holds no profile element");
  }
  return profile;
}

std::string XmlText(pugi::xml_node node) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks of its own to the stored text.
  node.print(out, "", pugi::format_raw);
  return out.str();
}

// Copies the stored profile text under parent.
void AppendStoredProfile(pugi::xml_node parent, const std::string& text) {
  pugi::xml_document stored;
  if (!stored.load_string(text.c_str()) || !stored.document_element()) {
    throw ERequestError(TErrorCode::Internal, "a stored profile is not well-formed XML");
  }
  // The copy is deep, so the answer stays valid after the local document is destroyed.
  parent.append_copy(stored.document_element());
}

}  // namespace

void SaveProfile(const TRequestContext& ctx) {
  const std::string& user = RequiredUser(ctx);
  const std::string repForm = RequiredAttribute(ctx, "REPFORM_NAME");
  // A missing NAME and an empty one both save under the empty name, while LoadProfile tells them
  // apart.
  const std::string name = OptionalAttribute(ctx.Request, "NAME");
  // The profile is checked and serialised before the statement is prepared, so a bad request
  // leaves the stored row untouched.
  const std::string profile = XmlText(ProfileElement(ctx));
  // REPLACE deletes the older row of that name, so the new one gets the highest seq.
  TStatement store(ctx.Db,
                   "INSERT OR REPLACE INTO report_profile (user_name, repform_name, "
                   "profile_name, profile) VALUES (?1, ?2, ?3, ?4)");
  store.Bind(1, user).Bind(2, repForm).Bind(3, name).Bind(4, profile).Run();
  AnswerOk(ctx);
}

void LoadProfile(const TRequestContext& ctx) {
  const std::string& user = RequiredUser(ctx);
  const std::string repForm = RequiredAttribute(ctx, "REPFORM_NAME");
  const pugi::xml_attribute name = ctx.Request.attribute("NAME");
  // ?3 is NULL when no NAME was asked for; then the last saved profile answers.
  TStatement query(ctx.Db,
                   "SELECT profile_name, saved_at, profile FROM report_profile "
                   "WHERE user_name = ?1 AND repform_name = ?2 "
                   "AND (?3 IS NULL OR profile_name = ?3) ORDER BY seq DESC LIMIT 1");
  query.Bind(1, user).Bind(2, repForm);
  // A parameter never bound is NULL in SQLite, which switches the name condition off. NAME present
  // but empty is bound as an empty string and finds only the profile saved without a name.
  if (name) query.Bind(3, std::string(name.value()));
  pugi::xml_node root = ctx.Answer.append_child("PROFILE");
  root.append_attribute("REPFORM_NAME") = repForm.c_str();
  // Having no saved profile is not an error: the answer then carries REPFORM_NAME alone, and the
  // absence of NAME and SAVED tells the host so.
  if (!query.Step()) return;
  root.append_attribute("NAME") = query.Text(0).c_str();
  root.append_attribute("SAVED") = query.Text(1).c_str();
  AppendStoredProfile(root, query.Text(2));
}

void ListProfiles(const TRequestContext& ctx) {
  const std::string& user = RequiredUser(ctx);
  const std::string repForm = RequiredAttribute(ctx, "REPFORM_NAME");
  // Since a repeated save moves a profile to the front, saving A, B and then A again lists A
  // before B. The profile text itself is not read here.
  TStatement query(ctx.Db,
                   "SELECT profile_name, saved_at FROM report_profile "
                   "WHERE user_name = ?1 AND repform_name = ?2 ORDER BY seq DESC");
  query.Bind(1, user).Bind(2, repForm);
  pugi::xml_node root = ctx.Answer.append_child("PROFILES");
  root.append_attribute("REPFORM_NAME") = repForm.c_str();
  while (query.Step()) {
    pugi::xml_node entry = root.append_child("PROFILE");
    entry.append_attribute("NAME") = query.Text(0).c_str();
    entry.append_attribute("SAVED") = query.Text(1).c_str();
  }
}
