/*
 * Tests the per-user captions that set_user_dividers stores for a form's divisors and
 * get_user_dividers lists. Requests are built as XML documents, sent through the server, and the
 * answers are reduced to "VALUE=CAPTION" strings for comparison. The tests cover replacing and
 * removing captions, separation by user and form, literal storage of special characters, and
 * rejection of bad attributes.
 */
#include <sstream>
#include <vector>

#include "ServerFixture.h"

namespace {

// Building the request through the DOM lets pugixml escape quotes, ampersands and line breaks, so
// a caption reaches the server exactly as the test gave it.
std::string SetRequest(const std::string& form, const std::string& divide,
                       const std::string& caption) {
  pugi::xml_document request;
  pugi::xml_node root = request.append_child("REPFORM");
  root.append_attribute("action") = "set_user_dividers";
  root.append_attribute("REPFORM_NAME") = form.c_str();
  root.append_attribute("DIVIDE") = divide.c_str();
  root.append_attribute("DIVIDE_CAPTION") = caption.c_str();
  std::ostringstream out;
  request.save(out, "", pugi::format_raw);
  return out.str();
}

std::string GetRequest(const std::string& form) {
  pugi::xml_document request;
  pugi::xml_node root = request.append_child("REPFORM");
  root.append_attribute("action") = "get_user_dividers";
  root.append_attribute("REPFORM_NAME") = form.c_str();
  std::ostringstream out;
  request.save(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

class UserDividersTest : public ServerTest {
 protected:
  void Set(const std::string& form, const std::string& divide, const std::string& caption,
           const std::string& user = "ivanov") {
    pugi::xml_document holder;
    EXPECT_STREQ(AskOk(holder, SetRequest(form, divide, caption), user).name(), "OK");
  }
  // "VALUE=CAPTION" of every entry, in order.
  std::vector<std::string> Get(const std::string& form, const std::string& user = "ivanov") {
    // Taken as raw text rather than through Ask, since the prefix check below needs the exact
    // first characters of the answer.
    const std::string answer = fServer->Execute(user, GetRequest(form));
    // The editor reads the document's first child node as the list: no declaration, no text.
    EXPECT_EQ(answer.rfind("<DIVIDERS", 0), 0u) << answer;
    pugi::xml_document document;
    // By default pugixml drops whitespace-only text. Keeping it turns stray indentation between
    // entries into nameless nodes, which then fail the DIVIDE name check.
    document.load_string(answer.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    std::vector<std::string> entries;
    for (pugi::xml_node entry : document.first_child().children()) {
      EXPECT_STREQ(entry.name(), "DIVIDE");
      entries.push_back(Attr(entry, "VALUE") + "=" + Attr(entry, "CAPTION"));
    }
    return entries;
  }
};

TEST_F(UserDividersTest, StoresReplacesAndRemovesNamesPerDivisor) {
  EXPECT_TRUE(Get("budget").empty());
  Set("budget", "1000000", "млн");
  Set("budget", "1000", "тыс.");
  Set("budget", "1000", "тысячи");
  // The second caption for 1000 replaces the first instead of adding an entry, and 1000 comes
  // before 1000000 although it was set later.
  EXPECT_EQ(Get("budget"), (std::vector<std::string>{"1000=тысячи", "1000000=млн"}));
  // An empty caption removes the entry, whereas leaving the attribute out altogether is an error,
  // as the last test expects.
  Set("budget", "1000", "");
  EXPECT_EQ(Get("budget"), (std::vector<std::string>{"1000000=млн"}));
  EXPECT_TRUE(Get("other_form").empty());
}

TEST_F(UserDividersTest, UsersKeepSeparateNames) {
  Set("budget", "1000", "тыс. руб. (Иванов)", "ivanov");
  Set("budget", "1000", "тыс. руб. (Петров)", "petrov");
  EXPECT_EQ(Get("budget", "ivanov"), (std::vector<std::string>{"1000=тыс. руб. (Иванов)"}));
  EXPECT_EQ(Get("budget", "petrov"), (std::vector<std::string>{"1000=тыс. руб. (Петров)"}));
}

TEST_F(UserDividersTest, NamesAreStoredLiterally) {
  for (const std::string name :
       {"\"quoted\" & <tagged> 'single'", "x'); DROP TABLE user_divider; --", "line\nbreak\ttab"}) {
    SCOPED_TRACE(name);
    // The same text serves as form, caption and user, so one round trip checks all three.
    Set(name, "1", name, name);
    EXPECT_EQ(Get(name, name), (std::vector<std::string>{"1=" + name}));
  }
  // The form name was used above, but by a different user, so this user's list must be empty.
  EXPECT_EQ(Get("x'); DROP TABLE user_divider; --", "ivanov"), std::vector<std::string>{});
}

TEST_F(UserDividersTest, RejectsIncompleteOrInvalidRequests) {
  struct Case {
    const char* request;
    // Passed to the server beside the request, not inside the XML, which is how a case can have an
    // empty user name.
    const char* user;
    // A part of the expected error text; ExpectError searches for it within the whole message.
    const char* message;
  };
  // The divisor cases cover text that is not all digits (1e3), zero as the value just below the
  // valid range, and twenty nines, which exceed even an unsigned 64-bit integer (about 1.8e19).
  for (const Case& c : std::initializer_list<Case>{
           {"<REPFORM action='get_user_dividers'/>", "ivanov",
            "get_user_dividers: attribute REPFORM_NAME is missing"},
           {"<REPFORM action='get_user_dividers' REPFORM_NAME=''/>", "ivanov",
            "REPFORM_NAME is empty"},
           {"<REPFORM action='get_user_dividers' REPFORM_NAME='f'/>", "", "user name is empty"},
           {"<REPFORM action='set_user_dividers' REPFORM_NAME='f' DIVIDE='1'/>", "ivanov",
            "attribute DIVIDE_CAPTION is missing"},
           {"<REPFORM action='set_user_dividers' REPFORM_NAME='f' DIVIDE_CAPTION='a'/>", "ivanov",
            "attribute DIVIDE is missing"},
           {"<REPFORM action='set_user_dividers' REPFORM_NAME='f' DIVIDE='1e3' "
            "DIVIDE_CAPTION='a'/>",
            "ivanov", "DIVIDE '1e3' is not a positive integer"},
           {"<REPFORM action='set_user_dividers' REPFORM_NAME='f' DIVIDE='0' DIVIDE_CAPTION='a'/>",
            "ivanov", "DIVIDE '0' is not a positive integer"},
           {"<REPFORM action='set_user_dividers' REPFORM_NAME='f' "
            "DIVIDE='99999999999999999999' DIVIDE_CAPTION='a'/>",
            "ivanov", "is not a positive integer"},
       }) {
    ExpectError(c.request, TErrorCode::BadRequest, c.message, c.user);
  }
}
