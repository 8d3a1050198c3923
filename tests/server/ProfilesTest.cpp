/*
 * Saves, loads and lists report profiles through XML requests and checks which one comes back. A
 * profile is found by user, form and name, where a missing name is a name of its own; loading
 * without a name gives the one saved last. The order of the saves therefore matters in these
 * tests.
 */
#include <sstream>
#include <vector>

#include "ServerFixture.h"

namespace {

// Pastes its arguments in as raw XML, so callers must escape form and name themselves. A null name
// leaves the NAME attribute out.
std::string Save(const std::string& form, const std::string& profile, const char* name = nullptr) {
  return "<REPFORM action='save_profile' REPFORM_NAME='" + form + "'" +
         (name ? std::string(" NAME='") + name + "'" : "") + ">" + profile + "</REPFORM>";
}

// Raw format adds no indentation or line breaks, so the result can be compared with the saved text
// exactly.
std::string XmlOf(pugi::xml_node node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

TEST_F(ServerTest, ProfilesLoadTheLastSavedOrTheNamedOne) {
  pugi::xml_document holder;
  pugi::xml_node answer = AskOk(holder, "<REPFORM action='load_profile' REPFORM_NAME='budget'/>");
  EXPECT_STREQ(answer.name(), "PROFILE");
  EXPECT_FALSE(answer.first_child());  // nothing saved yet
  const std::string first =
      "<profile><field name=\"ORGS\" value=\"1,3\"/><field name=\"NOTE\" "
      "value=\"&quot;a&quot; &amp; &lt;b&gt;\"><![CDATA[x < y]]></field></profile>";
  AskOk(holder, Save("budget", first, "квартал"));
  AskOk(holder, Save("budget", "<profile><field name=\"ORGS\" value=\"2\"/></profile>"));

  answer = AskOk(holder, "<REPFORM action='load_profile' REPFORM_NAME='budget'/>");
  EXPECT_EQ(XmlOf(answer.first_child()), "<profile><field name=\"ORGS\" value=\"2\"/></profile>");
  answer = AskOk(holder, "<REPFORM action='load_profile' REPFORM_NAME='budget' NAME='квартал'/>");
  EXPECT_EQ(Attr(answer, "NAME"), "квартал");
  // The NOTE field proves the round trip: the escaped attribute and the CDATA text both come back
  // with their plain characters.
  EXPECT_EQ(Attr(answer.first_child().last_child(), "value"), "\"a\" & <b>");
  EXPECT_EQ(std::string(answer.first_child().last_child().child_value()), "x < y");

  // Saving a name again replaces it and makes it the last saved.
  AskOk(holder, Save("budget", "<profile kind=\"again\"/>", "квартал"));
  answer = AskOk(holder, "<REPFORM action='load_profile' REPFORM_NAME='budget'/>");
  EXPECT_EQ(Attr(answer.first_child(), "kind"), "again");
  answer = AskOk(holder, "<REPFORM action='list_profiles' REPFORM_NAME='budget'/>");
  std::vector<std::string> names;
  for (pugi::xml_node entry : answer.children("PROFILE")) names.push_back(Attr(entry, "NAME"));
  // Latest first, and two entries after three saves, because the second save of the same name
  // replaced the first.
  EXPECT_EQ(names, (std::vector<std::string>{"квартал", ""}));
}

TEST_F(ServerTest, ProfilesBelongToTheirUser) {
  pugi::xml_document holder;
  AskOk(holder, Save("budget", "<profile owner=\"ivanov\"/>"), "ivanov");
  AskOk(holder, Save("budget", "<profile owner=\"petrov\"/>"), "petrov");
  // Decoded, the form name holds a quote and a DELETE statement. Were it pasted into SQL, the
  // profiles loaded below would be gone.
  AskOk(holder, Save("x&apos;); DELETE FROM report_profile; --", "<profile/>"), "petrov");
  for (const char* user : {"ivanov", "petrov"}) {
    const pugi::xml_node answer =
        AskOk(holder, "<REPFORM action='load_profile' REPFORM_NAME='budget'/>", user);
    EXPECT_EQ(Attr(answer.first_child(), "owner"), user);
  }
  const pugi::xml_node list =
      AskOk(holder, "<REPFORM action='list_profiles' REPFORM_NAME='budget'/>", "sidorov");
  // A user without profiles gets an empty list and no error.
  EXPECT_FALSE(list.first_child());
}

// Plain text does not count as a profile, and two elements are refused instead of one being
// picked.
TEST_F(ServerTest, SaveProfileNeedsExactlyOneElement) {
  ExpectError(Save("budget", "just text"), TErrorCode::BadRequest, "holds no profile element");
  ExpectError(Save("budget", "<a/><b/>"), TErrorCode::BadRequest, "more than one profile");
  ExpectError("<REPFORM action='list_profiles'/>", TErrorCode::BadRequest,
              "list_profiles: attribute REPFORM_NAME is missing");
}
